// window.ipc: the one way a document hands a text to the host. Runs in every
// frame at document start, before any page script.
//
// The top document of an application page sends each text straight to its
// view, through the function the host's web process extension leaves on its
// window before any script runs; this script takes that function away, so no
// page script ever sees it. Every other frame has the host's message handler
// only in an isolated script world, out of the page's reach: this script
// passes each text to the forwarder in that world through a DOM event, the
// only thing both worlds share. The object is frozen and the property fixed so
// that a page can neither replace it nor, by replacing window.webkit,
// CustomEvent or dispatchEvent later, divert the texts.
(function () {
  'use strict';
  var eventName = __SASH_TEMPLATE_FORWARD_EVENT__;
  var postFunction = __SASH_TEMPLATE_POST_FUNCTION__;
  var CustomEventCtor = window.CustomEvent;
  var dispatchEvent = window.EventTarget.prototype.dispatchEvent;
  var toText = String;
  var target = window;

  var post = null;
  if (typeof window[postFunction] === 'function') {
    post = window[postFunction];
    delete window[postFunction];
  }

  function postMessage(message) {
    if (post !== null) {
      post(toText(message));
    } else {
      dispatchEvent.call(target, new CustomEventCtor(eventName, { detail: toText(message) }));
    }
  }

  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({ postMessage: postMessage }),
    writable: false,
    configurable: false,
    enumerable: false
  });
})();
