// window.ipc: the one way a document hands a text to the host. Runs in every
// frame at document start, before any page script.
//
// Only the top document speaks for its view. There the host's web process
// extension leaves a function on the window before any script runs, which
// sends a text to the view with the document's own address; this script takes
// it away, so no page script ever holds it. In every other frame the texts go
// nowhere. The object is frozen and the property fixed so that a page can
// neither replace it nor divert the texts.
(function () {
  'use strict';
  var postFunction = __SASH_TEMPLATE_POST_FUNCTION__;
  var toText = String;

  var post = null;
  if (typeof window[postFunction] === 'function') {
    post = window[postFunction];
    delete window[postFunction];
  }

  function postMessage(message) {
    var text = toText(message);
    if (post !== null) post(text);
  }

  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({ postMessage: postMessage }),
    writable: false,
    configurable: false,
    enumerable: false
  });
})();
