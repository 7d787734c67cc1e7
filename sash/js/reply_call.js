// The script-reply call function of an application document: what the page's
// transport takes as call(record, bytes, settle). The host's web process
// extension evaluates this in the top document of each application page
// before any script of the page runs, and calls it with its own function
// `send(text, settle[, bytes])` and the document's location.
//
// The calling document's address is read here, in the engine's own script:
// the location and its href are fixed members of every window that no page
// script can replace, so this reads what the extension would, without making
// and letting go of three values of its own for every call (a fifth of the
// web process's time in a burst of calls). It goes on the first line of the
// text, before the record (a serialised address holds no line break), and
// bytes go only when there are some: each argument is a value the extension
// makes and lets go for every call.
(function (send, place) {
  'use strict';
  return function call(record, bytes, settle) {
    // Anything but a record text goes as it is, for the extension to refuse.
    var text = typeof record === 'string' ? place.href + '\n' + record : record;
    if (bytes === null) {
      send(text, settle);
    } else {
      send(text, settle, bytes);
    }
  };
})
