// The page every whole-program benchmark loads, in Vornaset and in the bare
// engine alike. Its address says what to do:
//   ?run=startup            report the load event, then stay idle
//   ?run=calls&api=<api>    run the bridge workloads through <api> and report them
//   ?run=scroll             scroll a long styled page frame by frame and report
//                           the time between frames
//   ?run=growth&size=<MiB>&go=<path>
//                           one greet of a name of <size> MiB through <api>, once
//                           the driver has read the program's memory: the page
//                           reports "growth_ready", waits until <path> is served,
//                           makes the call and reports "growth"
//   &small=only             only the small calls (for posted messages, which carry
//                           bytes as JSON arrays)
// where <api> is "sash" (the bridge object), "fetch" (a bare fetch POST to the
// ipc scheme), "message" (a bare posted message answered by a script),
// "fetch-contract" and "message-contract" (the same, doing also what the
// bridge's contract asks of every call) or "reply" (a bare script message
// answered through its reply; the engine carries no byte arrays there, so
// bytes go both ways as one character per byte).
// Every figure is checked before it is reported, so a broken path cannot pass
// as a fast one.
(function () {
  'use strict';
  // The page's first script: everything the engine runs at document start has run.
  var firstScriptAt = performance.now();
  var query = new URLSearchParams(location.search);
  var run = query.get('run');
  var api = query.get('api');
  // A smoke run only checks that every workload answers correctly.
  var scale = query.get('smoke') ? 0.02 : 1;
  function times(count) { return Math.max(1, Math.round(count * scale)); }

  function report(name, value) {
    return fetch('/report/' + name, { method: 'POST', body: JSON.stringify(value) });
  }

  // The floors: what the engine itself costs for one call, with nothing of ours in it.
  function viaFetch(command, payload) {
    var bytes = ArrayBuffer.isView(payload);
    return fetch('ipc://localhost/' + command, {
      method: 'POST',
      body: bytes ? payload : JSON.stringify(payload),
      headers: { 'Content-Type': bytes ? 'application/octet-stream' : 'application/json' }
    }).then(function (response) {
      var type = response.headers.get('Content-Type') || '';
      if (type.indexOf('application/json') === 0) return response.json();
      return response.arrayBuffer();
    });
  }

  var pending = new Map();
  var nextId = 1;
  window.__benchReply = function (id, value) {
    if (api === 'message-contract') {
      window['_' + id](value);
      return;
    }
    var resolve = pending.get(id);
    pending.delete(id);
    resolve(value);
  };
  function viaMessage(command, payload) {
    return new Promise(function (resolve) {
      var id = nextId++;
      pending.set(id, resolve);
      window.webkit.messageHandlers.bench.postMessage(JSON.stringify({ id: id, cmd: command, payload: payload }));
    });
  }

  // The contract floors: what the engine costs for a call that does the work
  // the bridge's contract asks of every call, and nothing else of ours: its
  // two callbacks live as page globals "_" + id until the answer removes both,
  // and the endpoint request carries the callback, error and invoke-key
  // headers and its answer the status header. The gap between these and the
  // raw floors is the contract's own price in this engine.
  var inertKey = '00000000000000000000000000000000';
  function withCallbacks(send) {
    return new Promise(function (resolve, reject) {
      function register(settle) {
        var id;
        do {
          id = crypto.getRandomValues(new Uint32Array(1))[0];
        } while (Object.prototype.hasOwnProperty.call(window, '_' + id));
        Object.defineProperty(window, '_' + id, { value: settle, writable: false, configurable: true });
        return id;
      }
      function forget() {
        delete window['_' + ok];
        delete window['_' + error];
      }
      var ok = register(function (value) { forget(); resolve(value); });
      var error = register(function (reason) { forget(); reject(reason); });
      send(ok, error);
    });
  }

  function viaFetchContract(command, payload) {
    return withCallbacks(function (ok, error) {
      fetch('ipc://localhost/' + command, {
        method: 'POST',
        body: JSON.stringify(payload),
        headers: {
          'Content-Type': 'application/json', 'Sash-Callback': '' + ok, 'Sash-Error': '' + error,
          'Sash-Invoke-Key': inertKey
        }
      }).then(function (response) {
        var id = response.headers.get('Sash-Response') === 'ok' ? ok : error;
        return response.json().then(function (value) { window['_' + id](value); });
      });
    });
  }

  // The payload goes last: the bare program takes the rest of the text as it.
  function viaMessageContract(command, payload) {
    return withCallbacks(function (ok, error) {
      window.webkit.messageHandlers.bench.postMessage(JSON.stringify({
        id: ok, cmd: command, callback: ok, error: error, options: {}, invokeKey: inertKey, payload: payload
      }));
    });
  }

  function bytesAsText(bytes) {
    var pieces = [];
    for (var i = 0; i < bytes.length; i += 8192) {
      pieces.push(String.fromCharCode.apply(null, bytes.subarray(i, i + 8192)));
    }
    return pieces.join('');
  }

  function textAsBuffer(text) {
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < bytes.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes.buffer;
  }

  function viaReply(command, payload) {
    var handler = window.webkit.messageHandlers.bench_reply;
    if (ArrayBuffer.isView(payload)) {
      return handler.postMessage({ cmd: command, bytes: bytesAsText(payload) }).then(textAsBuffer);
    }
    return handler.postMessage({ cmd: command, payload: JSON.stringify(payload) }).then(JSON.parse);
  }

  function viaSash(command, payload) {
    return window.__SASH__.core.invoke(command, payload);
  }

  var call = {
    'sash': viaSash, 'message': viaMessage, 'reply': viaReply, 'fetch-contract': viaFetchContract,
    'message-contract': viaMessageContract
  }[api] || viaFetch;

  function check(condition, what) {
    if (!condition) throw new Error('wrong answer: ' + what);
  }

  function greetOnce(name) {
    return call('greet', { name: name }).then(function (text) {
      check(typeof text === 'string' && text.indexOf('Hello, ') === 0 &&
        text.length > name.length + 7, 'greet gave ' + String(text).slice(0, 80));
    });
  }

  function sequential(count) {
    var start = performance.now();
    var i = 0;
    function next() {
      if (i++ === count) return (count * 1000) / (performance.now() - start);
      return greetOnce('Ada').then(next);
    }
    return next();
  }

  function inFlight(batches, width) {
    var start = performance.now();
    var b = 0;
    function next() {
      if (b++ === batches) return (batches * width * 1000) / (performance.now() - start);
      var calls = [];
      for (var i = 0; i < width; i++) calls.push(greetOnce('Ada'));
      return Promise.all(calls).then(next);
    }
    return next();
  }

  // Milliseconds per round trip, the median of `count`.
  function timed(count, once) {
    var times = [];
    function next() {
      if (times.length === count) {
        times.sort(function (a, b) { return a - b; });
        return times[count >> 1];
      }
      var start = performance.now();
      return once().then(function () {
        times.push(performance.now() - start);
        return next();
      });
    }
    return next();
  }

  function echoBytes(size) {
    var data = new Uint8Array(size);
    for (var i = 0; i < size; i += 4096) data[i] = i & 0xff;
    data[size - 1] = 7;
    return function () {
      return call('echo', data).then(function (buffer) {
        check(buffer instanceof ArrayBuffer && buffer.byteLength === size, 'echo gave ' + buffer);
        var back = new Uint8Array(buffer);
        check(back[size - 1] === 7 && back[4096] === data[4096], 'echo changed the bytes');
      });
    };
  }

  function bigGreet(size) {
    var name = 'n'.repeat(size);
    return function () { return greetOnce(name); };
  }

  var MB = 1024 * 1024;

  function calls() {
    var results = {};
    var steps = [
      ['greet_sequential', function () { return sequential(times(3000)); }],
      ['greet_in_flight', function () { return inFlight(times(30), 100); }]
    ];
    if (api !== 'message' && query.get('small') !== 'only') {
      steps.push(['echo_1mb', function () { return timed(times(5), echoBytes(MB)); }]);
      steps.push(['echo_3mb', function () { return timed(times(5), echoBytes(3 * MB)); }]);
      steps.push(['echo_16mb', function () { return timed(times(3), echoBytes(16 * MB)); }]);
      steps.push(['greet_1mb', function () { return timed(times(5), bigGreet(MB)); }]);
      steps.push(['greet_3mb', function () { return timed(times(5), bigGreet(3 * MB)); }]);
      steps.push(['greet_16mb', function () { return timed(times(3), bigGreet(16 * MB)); }]);
    }
    // Warm the path before anything is timed: the engine compiles a function
    // to its faster tiers only after some thousands of runs, and a short run
    // would time the page's own script more than the bridge.
    var chain = sequential(times(3000));
    steps.forEach(function (step) {
      chain = chain.then(step[1]).then(function (value) { results[step[0]] = value; });
    });
    return chain.then(function () { return report('calls', results); }, function (error) {
      return report('calls', { error: String(error && error.message || error) });
    });
  }

  // One large call in a process that has made none: what it makes the
  // program's memory grow by is read by the driver around it. The name is
  // built and a small call made first, so neither is counted.
  function growth() {
    var name = 'n'.repeat(Number(query.get('size')) * MB);
    var go = query.get('go');
    function waitForGo() {
      return fetch(go).then(function (response) {
        if (response.ok) return null;
        return new Promise(function (resolve) { setTimeout(resolve, 20); }).then(waitForGo);
      });
    }
    greetOnce('Ada')
      .then(function () { return report('growth_ready', {}); })
      .then(waitForGo)
      .then(function () { return greetOnce(name); })
      .then(function () { return report('growth', {}); }, function (error) {
        return report('growth', { error: String(error && error.message || error) });
      });
  }

  // What the engine's painting costs: one step down per animation frame
  // through a page of text, boxes, gradients and shadows, timed between frames
  // (a frame every 16.7 ms is all a 60 Hz display shows).
  function scroll() {
    for (var i = 0; i < 3000; i++) {
      var line = document.createElement('p');
      line.textContent = 'Line ' + i + ': the quick brown fox jumps over the lazy dog, again and again, ' +
        'to fill the width of the window with text.';
      if (i % 3 === 0) {
        line.style.cssText = 'background:linear-gradient(90deg,#fde,#def);border-radius:8px;' +
          'box-shadow:0 2px 6px #0003;padding:8px';
      }
      document.body.appendChild(line);
    }
    var frames = times(400);
    var stamps = [];
    function frame(now) {
      stamps.push(now);
      window.scrollBy(0, 37);
      if (stamps.length <= frames) {
        requestAnimationFrame(frame);
        return;
      }
      var gaps = [];
      for (var j = 1; j < stamps.length; j++) gaps.push(stamps[j] - stamps[j - 1]);
      gaps.sort(function (a, b) { return a - b; });
      if (window.scrollY === 0) {
        report('scroll', { error: 'the page did not scroll' });
        return;
      }
      report('scroll', {
        scroll_frame_ms: gaps[gaps.length >> 1],
        scroll_p95_frame_ms: gaps[Math.floor(gaps.length * 0.95)],
        scroll_slow_frames: gaps.filter(function (gap) { return gap > 20; }).length
      });
    }
    // After layout and the first paints have settled.
    setTimeout(function () { requestAnimationFrame(frame); }, 1000);
  }

  window.addEventListener('load', function () {
    if (run === 'scroll') {
      scroll();
    } else if (run === 'startup') {
      // Where the page's own time went, from the start of its navigation.
      var navigation = performance.getEntriesByType('navigation')[0];
      report('load', {
        request_to_response_ms: navigation.responseEnd - navigation.requestStart,
        response_to_first_script_ms: firstScriptAt - navigation.responseEnd,
        response_to_load_ms: navigation.loadEventStart - navigation.responseEnd,
        navigation_to_load_ms: navigation.loadEventStart
      });
    } else if (run === 'growth') {
      setTimeout(growth, 0);
    } else if (run === 'calls') {
      // After the load event has settled, so page loading is not timed.
      setTimeout(calls, 0);
    }
  });
})();
