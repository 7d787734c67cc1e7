// Isolated-world half of the script-reply transport: receives each call the
// page's transport hands over, posts it to the host's handler (registered in
// this world only) and hands the host's answer back to the page.
//
// The call is stamped exactly as posted messages are: the frame's own address,
// whether it is the top frame, and the number of the view the page is shown
// in, which the host's web process extension gives this world before any
// script runs. The host refuses calls of any other frame or view.
(function () {
  'use strict';
  var callEvent = __SASH_TEMPLATE_CALL_EVENT__;
  var answerEvent = __SASH_TEMPLATE_ANSWER_EVENT__;
  var handlerName = __SASH_TEMPLATE_MESSAGE_HANDLER__;
  var viewId = window[__SASH_TEMPLATE_VIEW_ID_PROPERTY__];
  var target = window;
  // This script runs once per document, but `window` follows the frame to its
  // next document: an answer that arrives after a reload or navigation belongs
  // to a document that is gone, and its number could name a call of the new one.
  var ownDocument = window.document;
  // Looked up once: the engine makes the lookup a named-property search.
  var handler = null;

  // Details are texts, which cross between the worlds as they are (an object
  // would be copied): "<id>\n<answer>", or "<id>" alone for no answer.
  function answer(id, text) {
    if (window.document !== ownDocument) return;
    var detail = typeof text === 'string' ? id + '\n' + text : id;
    target.dispatchEvent(new CustomEvent(answerEvent, { detail: detail }));
  }

  // Capture phase, added at document start: runs before any listener the page
  // can add, and stopping the event keeps the call (which holds the invoke
  // key) from the page's own listeners.
  window.addEventListener(callEvent, function (event) {
    event.stopImmediatePropagation();
    // "<id>\n<record>", then "\n<bytes>" when the call carries bytes.
    var detail = event.detail;
    if (typeof detail !== 'string') return;
    var first = detail.indexOf('\n');
    if (first < 0) return;
    var second = detail.indexOf('\n', first + 1);
    var id = detail.slice(0, first);
    var record = second < 0 ? detail.slice(first + 1) : detail.slice(first + 1, second);
    var bytes = second < 0 ? null : detail.slice(second + 1);
    if (!handler) {
      var handlers = window.webkit && window.webkit.messageHandlers;
      handler = (handlers && handlers[handlerName]) || null;
      if (!handler) return;
    }
    // "<view>\n<top>\n<url>\n<record>": the stamps go in front of the record,
    // which is neither escaped nor parsed again on its way (see
    // reply_message.hpp); an address holds no line break.
    handler.postMessage({
      call: viewId + '\n' + (window === window.top ? '1' : '0') + '\n' + window.location.href + '\n' + record,
      bytes: bytes
    }).then(function (text) {
      answer(id, text);
    }, function () {
      answer(id, null);
    });
  }, true);
})();
