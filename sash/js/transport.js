// The bridge object's postMessage: carries one call to the native side and
// hands the reply to the call's callback. Replies to calls that went by
// message come back as scripts, which reach the callback the same way through
// one fixed function.
//
// Calls go to the IPC endpoint as HTTP requests, so byte payloads and results
// travel as raw bytes. When the endpoint fails once (the engine refuses the
// scheme, the page's content security policy blocks it), every later call of
// this page goes by window.ipc.postMessage instead.
//
// An application that chooses script replies has every call go to the host as
// a message whose reply settles it, through the call function the host's web
// process extension gives the top document; the endpoint is then never used.
//
// The invoke key exists only in this closure. Everything that sees it (fetch,
// Headers, JSON.stringify) is taken before any page script runs, and the
// records that carry it have no prototype, so a page that replaces those
// functions or defines Object.prototype.toJSON later still never reads it.
(function () {
  'use strict';
  var invokeKey = __SASH_TEMPLATE_INVOKE_KEY__;
  var osName = __SASH_TEMPLATE_OS_NAME__;
  var useHttpsScheme = __SASH_TEMPLATE_USE_HTTPS_SCHEME__;
  var channelFetchCommand = __SASH_TEMPLATE_CHANNEL_FETCH_COMMAND__;
  var replyTransport = __SASH_TEMPLATE_REPLY_TRANSPORT__;
  var replyFunction = __SASH_TEMPLATE_REPLY_FUNCTION__;

  var bridge = window.__SASH_BRIDGE__;
  var fetch = window.fetch;
  var Headers = window.Headers;
  var PromiseCtor = Promise;
  var setHeader = Headers.prototype.set;
  var getHeader = Headers.prototype.get;
  var forEachHeader = Headers.prototype.forEach;
  var stringify = JSON.stringify;
  var encodePath = encodeURIComponent;
  var createObject = Object.create;
  var assign = Object.assign;
  var fromEntries = Object.fromEntries;
  var arrayFrom = Array.from;
  var isArray = Array.isArray;
  var isView = ArrayBuffer.isView;
  var Uint8ArrayCtor = Uint8Array;
  var warn = console.warn.bind(console);
  var logError = console.error.bind(console);
  var parseJson = JSON.parse;
  var applyFunction = Reflect.apply;
  // Taken only where script replies are chosen, like everything else here
  // before any page script runs. The call function is taken off the window,
  // so no page script ever sees it.
  var sendCall, encodeUtf8, utf8Encoder;
  if (replyTransport) {
    sendCall = window[replyTransport];
    delete window[replyTransport];
    encodeUtf8 = TextEncoder.prototype.encode;
    utf8Encoder = new TextEncoder();
  }

  // Brand checks that also hold for values made in another frame, where
  // instanceof fails.
  var bufferByteLength = Object.getOwnPropertyDescriptor(ArrayBuffer.prototype, 'byteLength').get;
  var mapSize = Object.getOwnPropertyDescriptor(Map.prototype, 'size').get;
  var typedArrayTag = Object.getOwnPropertyDescriptor(
    Object.getPrototypeOf(Uint8Array.prototype), Symbol.toStringTag).get;

  var getPrototypeOf = Object.getPrototypeOf;
  var getOwnPropertyDescriptor = Object.getOwnPropertyDescriptor;
  var objectKeys = Object.keys;
  var hasOwn = Object.prototype.hasOwnProperty;
  var objectPrototype = Object.prototype;
  var arrayPrototype = Array.prototype;

  // Plain objects and arrays of this page, the values met on almost every
  // call, cannot be any of the kinds below; telling them apart first spares
  // the brand checks, which throw (and so cost most) on exactly these values.
  function isPlain(value) {
    var prototype = getPrototypeOf(value);
    return prototype === objectPrototype || prototype === arrayPrototype || prototype === null;
  }

  function isArrayBuffer(value) {
    try {
      bufferByteLength.call(value);
      return true;
    } catch (e) {
      return false;
    }
  }

  function isMap(value) {
    try {
      mapSize.call(value);
      return true;
    } catch (e) {
      return false;
    }
  }

  function isUint8Array(value) {
    return isView(value) && typedArrayTag.call(value) === 'Uint8Array';
  }

  // Payloads that go to the endpoint as they are, with no JSON in between.
  function isBytePayload(payload) {
    if (payload === null || typeof payload !== 'object') return false;
    if (isArray(payload)) return true;
    return !isPlain(payload) && (isArrayBuffer(payload) || isView(payload));
  }

  // JSON.stringify replacer: the values JSON cannot carry, or carries badly,
  // become ones the native side reads.
  function replaceValue(key, value) {
    if (value === null || typeof value !== 'object') return value;
    if (isPlain(value)) return replaceOrdinary(value);
    if (isMap(value)) return fromEntries(value);
    if (isUint8Array(value)) return arrayFrom(value);
    if (isArrayBuffer(value)) return arrayFrom(new Uint8ArrayCtor(value));
    return replaceOrdinary(value);
  }

  function replaceOrdinary(value) {
    if (typeof value.toBridgeValue === 'function') return value.toBridgeValue();
    if ('__SASH_CHANNEL__' in value && typeof value.id === 'number') {
      return '__CHANNEL__:' + value.id;
    }
    return value;
  }

  // Objects of data properties that hold plain values, a few levels deep (a
  // call's arguments, the records that carry them), hold nothing the replacer
  // would change, and the engine encodes them several times faster without
  // one (a 3 MB text: 0.5 ms against 2.5 ms). Properties are read through
  // their descriptors, so no getter runs twice.
  function needsNoReplacer(value, depth) {
    var prototype = getPrototypeOf(value);
    if (prototype !== objectPrototype && prototype !== null) return false;
    if (typeof value.toBridgeValue === 'function' || '__SASH_CHANNEL__' in value || 'toJSON' in value) return false;
    var names = objectKeys(value);
    for (var i = 0; i < names.length; i++) {
      var descriptor = getOwnPropertyDescriptor(value, names[i]);
      if (!hasOwn.call(descriptor, 'value')) return false;
      var item = descriptor.value;
      if (item !== null && typeof item === 'object' && (depth === 0 || !needsNoReplacer(item, depth - 1))) return false;
    }
    return true;
  }

  function encodeJson(value) {
    if (value !== null && typeof value === 'object' && needsNoReplacer(value, 2)) return stringify(value);
    return stringify(value, replaceValue);
  }

  function endpointAddress(command) {
    var path = encodePath(command);
    if (osName === 'windows') {
      return (useHttpsScheme ? 'https' : 'http') + '://ipc.localhost/' + path;
    }
    return 'ipc://localhost/' + path;
  }

  // Hands a reply to the page's callback "_" + id; `lost` says why there may
  // be none.
  function deliver(id, value, lost) {
    var callback = window['_' + id];
    if (typeof callback === 'function') {
      callback(value);
    } else {
      warn('[sash] no callback _' + id + ' for a reply; ' +
        (lost || 'the page was probably reloaded while the call was running'));
    }
  }

  // Replies to calls that came by message: the host's reply script calls this
  // with the callback's identifier and the value. Fixed, so that no page can
  // take the replies of its calls.
  Object.defineProperty(window, replyFunction, {
    value: function (id, value) {
      deliver(id, value, 'the page was reloaded while an asynchronous operation was running');
    },
    writable: false,
    configurable: false,
    enumerable: false
  });

  var endpointFailed = false;

  function sendByMessage(message) {
    var options = createObject(null);
    if (message.options) assign(options, message.options);
    options.customProtocolIpcBlocked = endpointFailed;
    var record = createObject(null);
    record.cmd = message.cmd;
    record.callback = message.callback;
    record.error = message.error;
    record.payload = message.payload;
    record.options = options;
    record.invokeKey = invokeKey;
    window.ipc.postMessage(encodeJson(record));
  }

  function readBody(command, response, ok) {
    // A channel's data is bytes whatever the response calls it.
    if (ok && command === channelFetchCommand) return response.arrayBuffer();
    var type = (getHeader.call(response.headers, 'Content-Type') || '').split(',')[0];
    if (type === 'application/json') return response.json();
    if (type === 'text/plain') return response.text();
    return response.arrayBuffer();
  }

  // The request's headers: a record the engine reads once, unless the caller
  // adds headers of its own, which replace ours whatever their letter case.
  function endpointHeaders(message, bytes) {
    var own = createObject(null);
    own['Content-Type'] = bytes ? 'application/octet-stream' : 'application/json';
    own['Sash-Callback'] = '' + message.callback;
    own['Sash-Error'] = '' + message.error;
    own['Sash-Invoke-Key'] = invokeKey;
    var extra = message.options && message.options.headers;
    if (!extra) return own;
    var headers = new Headers(own);
    forEachHeader.call(new Headers(extra), function (value, name) {
      setHeader.call(headers, name, value);
    });
    return headers;
  }

  function sendByEndpoint(message) {
    var payload = message.payload;
    var bytes = isBytePayload(payload);
    // Made now, so that a payload JSON cannot hold (a cycle, a BigInt), or a
    // command name no address can hold (a lone surrogate), rejects the call
    // instead of sending it another way.
    var body = bytes ? payload : encodeJson(payload);
    var address = endpointAddress(message.cmd);
    var sent;
    try {
      sent = fetch.call(window, address, {
        method: 'POST',
        body: body,
        headers: endpointHeaders(message, bytes)
      });
    } catch (e) {
      sent = PromiseCtor.reject(e);  // headers the engine refuses fail like the request
    }
    sent.then(function (response) {
      var ok = getHeader.call(response.headers, 'Sash-Response') === 'ok';
      return readBody(message.cmd, response, ok).then(function (value) {
        return { id: ok ? message.callback : message.error, value: value };
      });
    }).then(function (reply) {
      deliver(reply.id, reply.value);
    }, function (reason) {
      warn('[sash] the IPC endpoint failed (' + reason + '); this page sends its calls ' +
        'by postMessage from now on');
      endpointFailed = true;
      try {
        sendByMessage(message);
      } catch (e) {
        deliver(message.error, '' + e);
      }
    });
  }

  // Script replies: the call function sends the record text and the payload's
  // bytes as they are, and hands the answer's kind and value to the function
  // it is given, once: bytes as an array buffer, every other kind as a text
  // (JSON parsed here once, which keeps its key order).

  // What fetch would send for a byte payload: an array goes as its text.
  function payloadBytes(payload) {
    if (isArray(payload)) return applyFunction(encodeUtf8, utf8Encoder, ['' + payload]);
    if (isArrayBuffer(payload)) return new Uint8ArrayCtor(payload);
    return new Uint8ArrayCtor(payload.buffer, payload.byteOffset, payload.byteLength);
  }

  // Calls of invoke settle themselves; a call the page built with
  // transformCallback names its callbacks as globals.
  function complete(message, ok, value) {
    if (typeof message.settle === 'function') {
      message.settle(ok, value);
    } else {
      deliver(ok ? message.callback : message.error, value);
    }
  }

  // Every call is settled once, whatever comes: a record the native side
  // could not read ('c') is written to the console and its call rejected with
  // the text the endpoint gives, and a call lost on its way ('l') is rejected
  // with the text that says why.
  function settle(message, kind, value) {
    if (kind === 'b') {
      complete(message, true, value);
    } else if (kind === 'c') {
      var texts = parseJson(value);
      logError(texts[0]);
      complete(message, false, texts[1]);
    } else if (kind === 'e') {
      complete(message, false, parseJson(value));
    } else if (kind === 'l') {
      complete(message, false, value);
    } else if (kind !== 'j') {
      complete(message, false, 'the call to ' + message.cmd + ' got no answer from the native side');
    } else if (message.cmd === channelFetchCommand) {
      // A channel's data is bytes whatever the answer calls it.
      complete(message, true, applyFunction(encodeUtf8, utf8Encoder, [value]).buffer);
    } else {
      complete(message, true, parseJson(value));
    }
  }

  function sendByReply(message) {
    var payload = message.payload;
    var bytes = isBytePayload(payload) ? payloadBytes(payload) : null;
    var record = createObject(null);
    record.cmd = message.cmd;
    record.callback = message.callback;
    record.error = message.error;
    record.payload = bytes === null ? payload : null;
    record.options = message.options ? assign(createObject(null), message.options) : null;
    record.invokeKey = invokeKey;
    var text = encodeJson(record);  // first: a payload JSON cannot hold rejects the call here
    if (typeof sendCall !== 'function') {
      complete(message, false, 'calls cannot reach the native side: the web process extension did not load');
      return;
    }
    sendCall(text, bytes, function (kind, value) {
      settle(message, kind, value);
    });
  }

  bridge.postMessage = function postMessage(message) {
    if (replyTransport) {
      sendByReply(message);
    } else if (endpointFailed) {
      sendByMessage(message);
    } else {
      sendByEndpoint(message);
    }
  };
})();
