// Entry (event module): drops one event listener of the page.
const has = (object, name) => Object.prototype.hasOwnProperty.call(object, name);
Object.defineProperty(window, '__KOVRA_EVENT_PLUGIN_INTERNALS__', {
  value: {
    unregisterListener: function (event, eventId) {
      const registry = window.__internal_unstable_listeners_object_id__;
      if (!registry || !has(registry, event)) return;
      const listeners = registry[event];
      if (!has(listeners, eventId)) return;
      window.__KOVRA_INTERNALS__.unregisterCallback(listeners[eventId].handlerId);
    },
  },
});
