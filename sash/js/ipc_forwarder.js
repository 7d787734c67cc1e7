// Isolated-world half of window.ipc: receives each text that the document's
// window.ipc.postMessage hands over and posts it to the host's handler, which
// is registered in this world only. The host is given the frame's own address
// and whether it is the top frame, since the handler itself learns neither,
// and the number of the view the page is shown in, which the host's web
// process extension gives this world before any script runs.
(function () {
  'use strict';
  var eventName = __SASH_TEMPLATE_FORWARD_EVENT__;
  var handlerName = __SASH_TEMPLATE_MESSAGE_HANDLER__;
  var viewId = window[__SASH_TEMPLATE_VIEW_ID_PROPERTY__];

  // Capture phase, added at document start: this listener runs before any the
  // page can add, and stopping the event keeps the text (which may hold the
  // invoke key) from the page's own listeners.
  window.addEventListener(eventName, function (event) {
    event.stopImmediatePropagation();
    var message = event.detail;
    if (typeof message !== 'string') return;
    var handlers = window.webkit && window.webkit.messageHandlers;
    var handler = handlers && handlers[handlerName];
    if (!handler) return;
    handler.postMessage(JSON.stringify({
      message: message,
      url: window.location.href,
      top: window === window.top,
      view: viewId
    }));
  }, true);
})();
