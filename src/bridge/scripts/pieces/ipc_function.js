// Piece of the init bundle: internals.ipc hands a call record to the sender.
Object.defineProperty(window.__KOVRA_INTERNALS__, 'ipc', {
  value: Object.freeze(function ipc(message) {
    window.__KOVRA_INTERNALS__.postMessage(message);
  }),
});
