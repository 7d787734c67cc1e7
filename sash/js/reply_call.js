// The script-reply call function of an application document: what the page's
// transport takes as call(record, bytes, settle). The host's web process
// extension evaluates this in the top document of each application page
// before any script of the page runs, and calls it with its own function
// `send(record, bytes, settle, address)` and the document's location.
//
// The calling document's address is read here, in the engine's own script:
// the location and its href are fixed members of every window that no page
// script can replace, so this reads what the extension would, without making
// and letting go of three values of its own for every call (a fifth of the
// web process's time in a burst of calls).
(function (send, place) {
  'use strict';
  return function call(record, bytes, settle) {
    send(record, bytes, settle, place.href);
  };
})
