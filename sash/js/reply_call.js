// The script-reply call function of an application document: what the page's
// transport takes as call(record, bytes, settle). The host's web process
// extension evaluates this in the top document of each application page
// before any script of the page runs, and calls it with its own function
// `send(text, settleAll[, bytes])` (or `send(texts, settleAll, null, true)`
// for calls sent together) and the document's location.
//
// Each call is numbered here and its settle function kept here until the
// extension settles it, once, through settleAll: one call, or every answer
// of a burst in one text (one entry into script for them all, and no value
// made for each). Every argument that crosses to the extension is a value
// it makes and lets go each time, which cost more in a burst of calls than
// the calls themselves; so the call's number, the document's address and
// the record go as one text, on lines of their own (neither a number nor a
// serialised address holds a line break), bytes only when there are some,
// and the calls of one task together.
//
// The address is read here, in the engine's own script: the location and its
// href are fixed members of every window that no page script can replace,
// so this reads what the extension would. Nothing here is reached through
// anything a page script could replace later.
(function (send, place) {
  'use strict';
  var apply = Reflect.apply;
  var indexOf = String.prototype.indexOf;
  var slice = String.prototype.slice;
  var queueMicrotask_ = queueMicrotask;
  var waiting = Object.create(null);
  var last = 0;

  function settleOne(number, kind, value) {
    var settle = waiting[number];
    if (settle === undefined) return;
    delete waiting[number];
    try {
      settle(kind, value);
    } catch (e) {
      // A call's settling that throws is that call's alone.
    }
  }

  // settleAll(number, kind, value) settles one call. settleAll(numbers,
  // kinds, texts, true) settles a burst in order: the numbers and the texts
  // each end with a line break (the texts hold none of their own), the
  // kinds are one character each.
  function settleAll(numbers, kinds, values, joined) {
    if (joined !== true) {
      settleOne(numbers, kinds, values);
      return;
    }
    var numberAt = 0;
    var textAt = 0;
    for (var i = 0; i < kinds.length; i++) {
      var numberEnd = apply(indexOf, numbers, ['\n', numberAt]);
      var textEnd = apply(indexOf, values, ['\n', textAt]);
      settleOne(apply(slice, numbers, [numberAt, numberEnd]), kinds[i], apply(slice, values, [textAt, textEnd]));
      numberAt = numberEnd + 1;
      textAt = textEnd + 1;
    }
  }

  // Calls of text alone made one after another in a task go to the
  // extension together, once the task's script is done (a microtask, so a
  // lone call waits for nothing): entries of number, address and record,
  // each after a NUL but the first (records of such calls hold none).
  var queued = '';

  function sendQueued() {
    if (queued === '') return;
    var text = queued;
    queued = '';
    send(text, settleAll, null, true);
  }

  return function call(record, bytes, settle) {
    var number = ++last;
    waiting[number] = settle;
    if (bytes === null && typeof record === 'string' && typeof settle === 'function' &&
        record.length <= 65536 && apply(indexOf, record, ['\u0000']) === -1) {
      if (queued === '') {
        apply(queueMicrotask_, undefined, [sendQueued]);
      } else {
        queued += '\u0000';
      }
      queued += number + '\n' + place.href + '\n' + record;
      return;
    }
    // What waits goes first, so calls keep their order.
    sendQueued();
    var text = typeof record === 'string' ? number + '\n' + place.href + '\n' + record : record;
    try {
      // Anything but a record text and a function goes as it is, for the
      // extension to refuse with its own words.
      var settler = typeof settle === 'function' ? settleAll : settle;
      if (bytes === null) {
        send(text, settler);
      } else {
        send(text, settler, bytes);
      }
    } catch (e) {
      delete waiting[number];
      throw e;
    }
  };
})
