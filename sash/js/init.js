// Bridge initialisation: the pattern record, the bridge object's ipc member and
// core members (convertFileSrc, transformCallback, invoke), and the function
// through which the host delivers window events to the page's listeners.
(function () {
  'use strict';
  var osName = __SASH_TEMPLATE_OS_NAME__;
  var useHttpsScheme = __SASH_TEMPLATE_USE_HTTPS_SCHEME__;
  var scriptReplies = __SASH_TEMPLATE_SCRIPT_REPLIES__;

  var bridge = window.__SASH_BRIDGE__;
  var PromiseCtor = Promise;
  var Uint32ArrayCtor = Uint32Array;
  // The page's crypto object is made when the first callback needs an
  // identifier: making it costs the engine milliseconds, which every page
  // would otherwise wait for before its own first script. The crypto accessor
  // and the random function are taken now, before any page script runs, so a
  // page that replaces either later still gets the engine's.
  var cryptoProperty = propertyOf(window, 'crypto');
  var randomValuesOf = window.Crypto.prototype.getRandomValues;
  var pageCrypto = null;
  var hasOwn = Object.prototype.hasOwnProperty;
  var defineProperty = Object.defineProperty;
  var deleteProperty = Reflect.deleteProperty;
  var encodePath = encodeURIComponent;
  var setInterval = window.setInterval.bind(window);
  var clearInterval = window.clearInterval.bind(window);

  function propertyOf(object, name) {
    for (var holder = object; holder !== null; holder = Object.getPrototypeOf(holder)) {
      var property = Object.getOwnPropertyDescriptor(holder, name);
      if (property) return property;
    }
    throw new TypeError('the page has no ' + name);
  }

  function getRandomValues(array) {
    if (pageCrypto === null) {
      pageCrypto = cryptoProperty.get ? cryptoProperty.get.call(window) : cryptoProperty.value;
    }
    return randomValuesOf.call(pageCrypto, array);
  }

  function deepFreeze(value) {
    if (value !== null && typeof value === 'object' && !Object.isFrozen(value)) {
      Object.freeze(value);
      Object.getOwnPropertyNames(value).forEach(function (name) {
        deepFreeze(value[name]);
      });
    }
    return value;
  }

  defineProperty(window, '__SASH_PATTERN__', {
    value: deepFreeze({ pattern: 'brownfield' }),
    writable: false,
    configurable: false,
    enumerable: false
  });

  bridge.ipc = Object.freeze(function ipc(message) {
    bridge.postMessage(message);
  });

  function convertFileSrc(filePath, protocol) {
    if (protocol === undefined) protocol = 'asset';
    var path = encodePath(filePath);
    if (osName === 'windows') {
      return (useHttpsScheme ? 'https' : 'http') + '://' + protocol + '.localhost/' + path;
    }
    return protocol + '://localhost/' + path;
  }

  // Callbacks are page globals because replies arrive as scripts evaluated in
  // the page (message transport) and must find them by name.
  function transformCallback(callback, once) {
    var id;
    do {
      id = getRandomValues(new Uint32ArrayCtor(1))[0];
    } while (hasOwn.call(window, '_' + id));
    var name = '_' + id;
    defineProperty(window, name, {
      value: function (result) {
        if (once) deleteProperty(window, name);
        return typeof callback === 'function' ? callback(result) : undefined;
      },
      writable: false,
      configurable: true
    });
    return id;
  }

  // Calls made before the ipc member exists wait here, in order.
  var queue = [];
  var poller = null;

  function send(message, fail) {
    try {
      bridge.ipc(message);
    } catch (e) {
      fail(e);
    }
  }

  function flushQueue() {
    if (typeof bridge.ipc !== 'function') return;
    clearInterval(poller);
    poller = null;
    var waiting = queue;
    queue = [];
    waiting.forEach(function (entry) {
      send(entry[0], entry[1]);
    });
  }

  function globalCallbackMessage(cmd, payload, options, resolve, reject) {
    // Each callback removes the other, so whichever reply comes leaves
    // nothing behind.
    var callback = transformCallback(function (result) {
      deleteProperty(window, '_' + error);
      resolve(result);
    }, true);
    var error = transformCallback(function (reason) {
      deleteProperty(window, '_' + callback);
      reject(reason);
    }, true);
    return { cmd: cmd, callback: callback, error: error, payload: payload, options: options };
  }

  // A script reply comes back to the transport, never as a script that looks
  // the callbacks up by name, so the call settles itself through `settle` and
  // leaves the page's global object alone: defining and deleting properties
  // of the engine's global object costs tens of microseconds a call. The
  // record still carries two random identifiers; no global is named after them.
  function replyMessage(cmd, payload, options, resolve, reject) {
    var ids = getRandomValues(new Uint32ArrayCtor(2));
    return {
      cmd: cmd, callback: ids[0], error: ids[1], payload: payload, options: options,
      settle: function (ok, value) {
        if (ok) resolve(value);
        else reject(value);
      }
    };
  }

  function invoke(cmd, payload, options) {
    if (payload === undefined) payload = {};
    return new PromiseCtor(function (resolve, reject) {
      var message = scriptReplies
        ? replyMessage(cmd, payload, options, resolve, reject)
        : globalCallbackMessage(cmd, payload, options, resolve, reject);
      // A call that could not even be sent (a payload JSON cannot hold).
      var fail = scriptReplies ? reject : function (reason) {
        deleteProperty(window, '_' + message.callback);
        deleteProperty(window, '_' + message.error);
        reject(reason);
      };
      if (typeof bridge.ipc === 'function') {
        send(message, fail);
      } else {
        queue.push([message, fail]);
        if (poller === null) poller = setInterval(flushQueue, 50);
      }
    });
  }

  bridge.convertFileSrc = convertFileSrc;
  bridge.transformCallback = transformCallback;
  bridge.invoke = invoke;

  // The host calls this with { event, payload } and the identifiers of the
  // listeners that asked for the event.
  defineProperty(window, '__internal_unstable_listeners_function_id__', {
    value: function (eventData, ids) {
      var store = window.__internal_unstable_listeners_object_id__;
      var listeners = store && store[eventData.event];
      if (!listeners) return;
      for (var i = 0; i < ids.length; i++) {
        var listener = listeners[ids[i]];
        if (!listener || typeof listener.handler !== 'function') continue;
        try {
          listener.handler(Object.assign({}, eventData, { id: ids[i] }));
        } catch (e) {
          // One failing listener must not keep the event from the others.
          if (typeof window.reportError === 'function') window.reportError(e);
          else console.error(e);
        }
      }
    },
    writable: false,
    configurable: false,
    enumerable: false
  });
})();
