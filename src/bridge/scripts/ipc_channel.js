(function () {
  // Taken at document start, before any page script could replace it.
  const handler = window.webkit.messageHandlers.ipc;
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage: function postMessage(message) {
        handler.postMessage(message);
      },
    }),
  });
})();
