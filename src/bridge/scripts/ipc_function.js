Object.defineProperty(window.__KOVRA_INTERNALS__, 'ipc', {
  value: Object.freeze(function ipc(message) {
    window.__KOVRA_INTERNALS__.postMessage(message);
  }),
});
