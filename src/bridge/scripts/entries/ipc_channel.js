// Entry: window.ipc, the page's end of the message handler.
(function () {
  // The message handler lives out of this page's reach; the top frame hands
  // it text through an event on its own window, which the web view relays.
  // Taken at document start, before any page script could replace them.
  const target = window;
  const apply = Reflect.apply;
  const dispatchEvent = EventTarget.prototype.dispatchEvent;
  const PostedMessage = CustomEvent;
  const eventType = __TEMPLATE_message_event__;
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage: function postMessage(message) {
        apply(dispatchEvent, target, [new PostedMessage(eventType, { detail: message })]);
      },
    }),
  });
})();
