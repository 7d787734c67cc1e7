// When the user last acted in the top document, for the host's questions that
// only a person may raise (handing an address to another program). Runs at
// document start in an isolated world of the host's own, so no page script
// can read, replace or fake it; the engine marks events a page makes itself
// as untrusted, and events in a frame never reach the top document.
(function () {
  'use strict';
  var last = 0;
  function noted(event) {
    if (event.isTrusted) last = Date.now();
  }
  // Those that make a user activation, as the engine counts them.
  ['keydown', 'mousedown', 'pointerdown', 'touchend'].forEach(function (type) {
    window.addEventListener(type, noted, true);
  });
  window.__sashLastUserAction = function () {
    return { at: last, origin: location.origin };
  };
})();
