// Entry: the pieces (freeze, pattern, ipc function, core, event dispatcher)
// spliced into one function.
(function () {
  __RAW_freeze_prototype__
  __RAW_pattern__
  __RAW_ipc_function__
  __RAW_core__
  __RAW_event_dispatcher__
})();
