// Piece of the init bundle: runs the page's listeners of one event.
(function () {
  const has = (object, name) => Object.prototype.hasOwnProperty.call(object, name);
  Object.defineProperty(window, '__internal_unstable_listeners_function_id__', {
    value: function (eventData, ids) {
      const registry = window.__internal_unstable_listeners_object_id__;
      if (!registry || !has(registry, eventData.event)) return;
      const listeners = registry[eventData.event];
      for (const id of ids) {
        if (!has(listeners, id)) continue;
        eventData.id = id;
        window.__KOVRA_INTERNALS__.runCallback(listeners[id].handlerId, eventData);
      }
    },
  });
})();
