// navigator.permissions.query as the user answered. The engine tells a page
// "prompt" for a feature the user refused on an earlier visit (the location,
// camera, microphone, notifications) until the page asks for it again in this
// document; the program remembers each site's answers, and a page that asks
// what it would be told hears them, a refusal as plainly as an allowance.
//
// The host's web process extension evaluates this in every document of an
// application page before any script of the page runs, and calls it with
// `remembered(name, reply)`, which asks the program and calls `reply` with
// "granted", "denied" or "prompt". Only this closure holds that function.
// What it captures here stays the engine's own whatever the page replaces later.
(function (remembered) {
  'use strict';
  if (typeof Permissions !== 'function' || typeof PermissionStatus !== 'function') return;
  var apply = Reflect.apply;
  var defineProperty = Object.defineProperty;
  var toText = String;
  var Promise_ = Promise;
  var then = Promise.prototype.then;
  var engineQuery = Permissions.prototype.query;
  var engineState = Object.getOwnPropertyDescriptor(PermissionStatus.prototype, 'state').get;

  function stateOf(status) {
    return apply(engineState, status, []);
  }

  // The engine's state while it knows one; the user's remembered answer
  // while it says "prompt".
  function answerWith(status, answer) {
    defineProperty(status, 'state', {
      configurable: true,
      enumerable: true,
      get: function () {
        var state = stateOf(status);
        return state === 'prompt' ? answer : state;
      }
    });
  }

  Permissions.prototype.query = function query(descriptor) {
    // A descriptor the engine refuses is refused as it would be.
    var asked = apply(engineQuery, this, [descriptor]);
    return apply(then, asked, [function (status) {
      if (stateOf(status) !== 'prompt') return status;
      // Read again, so perhaps not what the engine read: no feature's name is long.
      var name = toText(descriptor.name);
      if (name.length > 64) return status;
      return new Promise_(function (resolve) {
        remembered(name, function (answer) {
          if (answer === 'granted' || answer === 'denied') answerWith(status, answer);
          resolve(status);
        });
      });
    }]);
  };
})
