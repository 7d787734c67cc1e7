// Runs the bridge's page scripts, as the native side writes them, in a
// JavaScript engine with a stand-in for the page: fetch, window.ipc and timers
// are fakes that record what the scripts do.
//
// Usage: node page_scripts_test.js <path of bridge_script_dump>
'use strict';

const assert = require('assert');
const { execFileSync } = require('child_process');
const vm = require('vm');
const { webcrypto } = require('crypto');

const dump = JSON.parse(execFileSync(process.argv[2], { maxBuffer: 64 << 20 }).toString('utf8'));
const S = dump.scripts;

// ---- the stand-in page ------------------------------------------------------

// What every simulated page offers the scripts: a console that records
// warnings and errors into `page`, and the web's crypto, Headers and Response.
function pageBasics(page) {
  return {
    console: {
      warn: (...args) => page.warnings.push(args.join(' ')),
      error: (...args) => page.errors.push(args.join(' ')),
      log: () => {},
    },
    crypto: webcrypto,
    Crypto: webcrypto.constructor,
    Headers,
    Response,
  };
}

// `adjust` may change the page's globals before the scripts run.
function makePage(adjust) {
  const page = {
    fetches: [],
    posted: [],
    warnings: [],
    errors: [],
    timers: new Map(),
  };
  let nextTimer = 1;
  const sandbox = {
    ...pageBasics(page),
    fetch: (url, init) => new Promise((resolve, reject) => {
      page.fetches.push({ url, init, resolve, reject });
    }),
    setInterval: (fn, ms) => {
      const id = nextTimer++;
      page.timers.set(id, { fn, ms });
      return id;
    },
    clearInterval: (id) => page.timers.delete(id),
    // Script 0 as the page sees it: a frozen window.ipc.
    ipc: Object.freeze({ postMessage: (text) => page.posted.push(text) }),
  };
  if (adjust) adjust(sandbox);
  const context = vm.createContext(sandbox);
  vm.runInContext('var window = globalThis;', context);
  page.context = context;
  page.window = vm.runInContext('window', context);
  page.run = (code) => vm.runInContext(code, context);
  for (const name of ['marker', 'transport', 'metadata', 'init']) page.run(S[name]);
  page.run('(function () { ' + S.path + ' })();');
  page.run(S.global_api);
  page.bridge = page.window.__SASH_BRIDGE__;
  page.api = page.window.__SASH__;
  return page;
}

function header(init, name) {
  return new Headers(init.headers).get(name);  // as fetch reads them
}

function reply(call, body, headers, status) {
  call.resolve(new Response(body, { status: status || 200, headers }));
}

function replyJson(call, value, ok) {
  reply(call, JSON.stringify(value), {
    'Content-Type': 'application/json',
    'Sash-Response': ok === false ? 'error' : 'ok',
  });
}

function callbacksOf(call) {
  return [Number(header(call.init, 'Sash-Callback')), Number(header(call.init, 'Sash-Error'))];
}

function hasGlobal(page, id) {
  return Object.prototype.hasOwnProperty.call(page.window, '_' + id);
}

// Lets the fake fetch's promises and the scripts' then-chains run.
async function settle() {
  for (let i = 0; i < 20; i++) await new Promise((resolve) => setImmediate(resolve));
}

const { test, run } = require('../script_test_runner.js');

// ---- endpoint transport -----------------------------------------------------

test('invoke POSTs JSON to the endpoint and resolves with the result', async () => {
  const page = makePage();
  const result = page.api.core.invoke('greet', { name: 'Ada' });
  assert.strictEqual(page.fetches.length, 1);
  const call = page.fetches[0];
  assert.strictEqual(call.url, 'ipc://localhost/greet');
  assert.strictEqual(call.init.method, 'POST');
  assert.strictEqual(header(call.init, 'Content-Type'), 'application/json');
  assert.strictEqual(header(call.init, 'Sash-Invoke-Key'), dump.invokeKey);
  assert.strictEqual(call.init.body, '{"name":"Ada"}');
  const [callback, error] = callbacksOf(call);
  assert.ok(Number.isInteger(callback) && callback >= 0 && callback <= 0xFFFFFFFF);
  assert.notStrictEqual(callback, error);
  assert.ok(hasGlobal(page, callback) && hasGlobal(page, error));
  replyJson(call, 'Hello, Ada!');
  assert.strictEqual(await result, 'Hello, Ada!');
  assert.ok(!hasGlobal(page, callback) && !hasGlobal(page, error));
});

test('an error reply rejects with the plain error value and removes both callbacks', async () => {
  const page = makePage();
  const result = page.api.core.invoke('hello');
  const call = page.fetches[0];
  assert.strictEqual(call.init.body, '{}');
  replyJson(call, 'Command hello not found', false);
  await assert.rejects(result, (e) => e === 'Command hello not found');
  const [callback, error] = callbacksOf(call);
  assert.ok(!hasGlobal(page, callback) && !hasGlobal(page, error));
});

test('the command name is percent-encoded as one path segment', async () => {
  const page = makePage();
  page.api.core.invoke('plugin:window|title');
  page.api.core.invoke('a b/c?');
  assert.strictEqual(page.fetches[0].url, 'ipc://localhost/plugin%3Awindow%7Ctitle');
  assert.strictEqual(page.fetches[1].url, 'ipc://localhost/a%20b%2Fc%3F');
});

test('byte payloads go to the endpoint as they are, without JSON', async () => {
  const page = makePage();
  const payloads = page.run(`[
    new Uint8Array([1, 2, 3]),
    new Uint8Array([4, 5]).buffer,
    new DataView(new ArrayBuffer(2)),
    new Int16Array([-1, 2]),
    [1, 2, 3],
  ]`);
  payloads.push(new Uint8Array([9])); // made in another realm
  for (const payload of payloads) page.api.core.invoke('upload', payload);
  payloads.forEach((payload, i) => {
    const call = page.fetches[i];
    assert.strictEqual(header(call.init, 'Content-Type'), 'application/octet-stream');
    assert.strictEqual(call.init.body, payload);
  });
});

test('JSON payloads replace Map, Uint8Array, ArrayBuffer, the hook and channels', async () => {
  const page = makePage();
  page.window.foreignBytes = new Uint8Array([7, 7]);
  page.run(`__SASH__.core.invoke('x', {
    map: new Map([['a', 1], [2, new Uint8Array([9])]]),
    bytes: new Uint8Array([1, 2]),
    foreign: foreignBytes,
    buffer: new Uint8Array([3, 4]).buffer,
    hook: { toBridgeValue() { return { kind: 'hooked', inner: new Uint8Array([5]) }; } },
    channel: { __SASH_CHANNEL__: true, id: 42 },
    notChannel: { __SASH_CHANNEL__: true, id: '42' },
    shorts: new Int16Array([6, 7]),
    gone: undefined,
    list: [undefined, new Map()],
  })`);
  assert.deepStrictEqual(JSON.parse(page.fetches[0].init.body), {
    map: { a: 1, 2: [9] },
    bytes: [1, 2],
    foreign: [7, 7],
    buffer: [3, 4],
    hook: { kind: 'hooked', inner: [5] },
    channel: '__CHANNEL__:42',
    notChannel: { __SASH_CHANNEL__: true, id: '42' },
    shorts: { 0: 6, 1: 7 },
    list: [null, {}],
  });
});

test('a Channel from the global API travels as its marker text', async () => {
  const page = makePage();
  const seen = [];
  const channel = new page.api.core.Channel((m) => seen.push(m));
  page.api.core.invoke('stream', { onEvent: channel });
  assert.strictEqual(JSON.parse(page.fetches[0].init.body).onEvent, '__CHANNEL__:' + channel.id);
  page.window['_' + channel.id]('one');
  page.window['_' + channel.id]('two');
  assert.deepStrictEqual(seen, ['one', 'two']);
});

test('what needs replacing is found however it hides in plain objects', async () => {
  const cases = [
    ['{ a: { b: { c: new Map([["d", 1]]) } } }', { a: { b: { c: { d: 1 } } } }],
    ['{ a: { b: { c: { d: new Uint8Array([1]) } } } }', { a: { b: { c: { d: [1] } } } }],
    ['{ a: { b: { toBridgeValue() { return 2; } } } }', { a: { b: 2 } }],
    ['{ a: { toJSON() { return new Map([["m", 3]]); } } }', { a: { m: 3 } }],
    ['{ get a() { reads++; return new Map([["g", 4]]); } }', { a: { g: 4 } }],
    ['Object.assign(Object.create(null), { a: "x", n: 1, ok: true, no: null, gone: undefined })',
      { a: 'x', n: 1, ok: true, no: null }],
  ];
  for (const [payload, expected] of cases) {
    const page = makePage();
    page.run('var reads = 0; __SASH__.core.invoke("x", ' + payload + ')');
    assert.deepStrictEqual(JSON.parse(page.fetches[0].init.body), expected, payload);
    assert.ok(page.run('reads') <= 1, payload);
  }
});

test('options.headers are added last and can replace the bridge headers', async () => {
  const page = makePage();
  page.api.core.invoke('x', { a: 1 }, { headers: { 'content-type': 'text/plain', 'X-Trace': '7' } });
  const init = page.fetches[0].init;
  assert.strictEqual(header(init, 'Content-Type'), 'text/plain');
  assert.strictEqual(header(init, 'X-Trace'), '7');
  assert.strictEqual(header(init, 'Sash-Invoke-Key'), dump.invokeKey);
  assert.strictEqual(init.body, '{"a":1}');
});

test('headers the engine refuses send the call by message', async () => {
  const page = makePage();
  const call = page.api.core.invoke('x', { a: 1 }, { headers: { 'Bad Name': '1' } });
  await settle();
  assert.strictEqual(page.fetches.length, 0);
  assert.strictEqual(page.warnings.length, 1);
  assert.strictEqual(JSON.parse(page.posted[0]).cmd, 'x');
  page.window['_' + JSON.parse(page.posted[0]).callback]('done');
  assert.strictEqual(await call, 'done');
});

test('replies are read by the content type before the first comma', async () => {
  const page = makePage();
  const text = page.api.core.invoke('a');
  reply(page.fetches[0], 'unknown content type', { 'Content-Type': 'text/plain' }, 500);
  await assert.rejects(text, (e) => e === 'unknown content type');

  const bytes = page.api.core.invoke('b');
  reply(page.fetches[1], new Uint8Array([1, 2, 255]), {
    'Content-Type': 'application/octet-stream',
    'Sash-Response': 'ok',
  });
  assert.deepStrictEqual([...new Uint8Array(await bytes)], [1, 2, 255]);

  const listed = page.api.core.invoke('c');
  reply(page.fetches[2], '{"a":[1]}', { 'Content-Type': 'application/json, text/plain', 'Sash-Response': 'ok' });
  assert.strictEqual(JSON.stringify(await listed), '{"a":[1]}');

  const parameters = page.api.core.invoke('d');
  reply(page.fetches[3], '{"a":1}', { 'Content-Type': 'application/json; charset=utf-8', 'Sash-Response': 'ok' });
  assert.ok((await parameters) instanceof ArrayBuffer);
});

test('a reply for a page that lost its callbacks only warns', async () => {
  const page = makePage();
  page.api.core.invoke('slow').catch(() => {});
  const call = page.fetches[0];
  const [callback, error] = callbacksOf(call);
  delete page.window['_' + callback];
  delete page.window['_' + error];
  replyJson(call, 1);
  await settle();
  assert.strictEqual(page.warnings.length, 1);
  assert.ok(page.warnings[0].includes('_' + callback), page.warnings[0]);
});

test('a payload JSON cannot hold rejects the call and leaves no callbacks', async () => {
  const page = makePage();
  const before = Object.keys(page.window).filter((k) => /^_\d+$/.test(k)).length;
  const cyclic = page.run('var o = {}; o.self = o; o');
  await assert.rejects(page.api.core.invoke('x', cyclic), (e) => e.name === 'TypeError');
  await assert.rejects(page.api.core.invoke('x', { n: 1n }), (e) => e.name === 'TypeError');
  // Nor can a command name that no address holds: the page stays on the endpoint.
  await assert.rejects(page.api.core.invoke('\uD800', {}), (e) => e.name === 'URIError');
  assert.strictEqual(Object.keys(page.window).filter((k) => /^_\d+$/.test(k)).length, before);
  assert.strictEqual(page.fetches.length, 0);
  assert.deepStrictEqual(page.warnings, []);
  page.api.core.invoke('x', {});
  assert.strictEqual(page.fetches.length, 1);
});

// ---- message transport ------------------------------------------------------

test('after the endpoint fails the call and all later ones go by message', async () => {
  const page = makePage();
  const first = page.api.core.invoke('greet', { name: 'Ada' }, { headers: { 'X-A': '1' } });
  const [callback, error] = callbacksOf(page.fetches[0]);
  page.fetches[0].reject(new TypeError('Load failed'));
  await settle();
  assert.strictEqual(page.warnings.length, 1);
  assert.strictEqual(page.posted.length, 1);
  assert.deepStrictEqual(JSON.parse(page.posted[0]), {
    cmd: 'greet',
    callback,
    error,
    payload: { name: 'Ada' },
    options: { headers: { 'X-A': '1' }, customProtocolIpcBlocked: true },
    invokeKey: dump.invokeKey,
  });
  page.window['_' + callback]('Hello, Ada!');
  assert.strictEqual(await first, 'Hello, Ada!');
  assert.ok(!hasGlobal(page, error));

  page.run('__SASH__.core.invoke("upload", new Uint8Array([1, 2]))');
  page.run('__SASH__.core.invoke("upload", new Int16Array([3]))');
  page.run('__SASH__.core.invoke("upload", [4, 5])');
  assert.strictEqual(page.fetches.length, 1);
  assert.deepStrictEqual(page.posted.slice(1).map((t) => JSON.parse(t).payload), [[1, 2], { 0: 3 }, [4, 5]]);
  assert.strictEqual(JSON.parse(page.posted[1]).options.customProtocolIpcBlocked, true);
});

test('a page cannot read the invoke key by replacing what the transport uses', async () => {
  const page = makePage();
  const seen = [];
  page.window.seen = seen;
  const realSet = Headers.prototype.set; // Headers is shared with this harness
  page.run(`
    window.fetch = function () { seen.push('fetch'); return new Promise(function () {}); };
    JSON.stringify = function () { seen.push('stringify'); return '{}'; };
    Headers.prototype.set = function () { seen.push('set'); };
    Object.prototype.toJSON = function () { seen.push(Object.keys(this).join()); return this; };
  `);
  try {
    page.api.core.invoke('x', { a: 1 });
    page.fetches[0].reject(new TypeError('blocked'));
    await settle();
    assert.strictEqual(page.posted.length, 1);
    assert.strictEqual(JSON.parse(page.posted[0]).invokeKey, dump.invokeKey);
    assert.ok(seen.every((entry) => !/invokeKey|cmd/.test(entry)), seen.join(' | '));
    assert.ok(!seen.includes('fetch') && !seen.includes('stringify') && !seen.includes('set'));
  } finally {
    Headers.prototype.set = realSet;
  }
});

// ---- queue, callbacks and the rest of the bridge object ---------------------

test('calls made before ipc exists wait and go out in order once it does', async () => {
  const page = makePage();
  const ipc = page.bridge.ipc;
  delete page.bridge.ipc;
  page.api.core.invoke('first');
  page.api.core.invoke('second');
  assert.strictEqual(page.fetches.length, 0);
  assert.strictEqual(page.timers.size, 1);
  const [timer] = page.timers.values();
  assert.strictEqual(timer.ms, 50);
  timer.fn(); // still no ipc: nothing moves
  assert.strictEqual(page.fetches.length, 0);
  page.bridge.ipc = ipc;
  timer.fn();
  assert.deepStrictEqual(page.fetches.map((f) => f.url), ['ipc://localhost/first', 'ipc://localhost/second']);
  assert.strictEqual(page.timers.size, 0);
});

test('transformCallback registers a fixed, removable global', async () => {
  const page = makePage();
  const results = [];
  const once = page.bridge.transformCallback((v) => { results.push(v); return v * 2; }, true);
  const many = page.bridge.transformCallback((v) => results.push(v), false);
  const none = page.bridge.transformCallback(undefined, false);
  const descriptor = Object.getOwnPropertyDescriptor(page.window, '_' + once);
  assert.strictEqual(descriptor.writable, false);
  assert.strictEqual(descriptor.configurable, true);
  assert.strictEqual(page.window['_' + once](21), 42);
  assert.ok(!hasGlobal(page, once));
  page.window['_' + many](1);
  page.window['_' + many](2);
  assert.ok(hasGlobal(page, many));
  assert.strictEqual(page.window['_' + none]('x'), undefined);
  assert.deepStrictEqual(results, [21, 1, 2]);
  assert.ok(Object.isFrozen(page.bridge.ipc));
});

test('the page\'s crypto object is made at the first identifier, and is the engine\'s whatever the page replaces', () => {
  let made = 0;
  const page = makePage((sandbox) => {
    Object.defineProperty(sandbox, 'crypto', { get: () => { made++; return webcrypto; }, configurable: true });
  });
  assert.strictEqual(made, 0);
  // A page that replaces both the object and the function cannot choose the identifiers.
  page.run(`Object.defineProperty(window, 'crypto', { value: { getRandomValues: (a) => a.fill(7) } });
            window.Crypto = function () {};
            window.Crypto.prototype.getRandomValues = (a) => a.fill(7);`);
  const first = page.bridge.transformCallback(() => {}, true);
  page.window['_' + first]();
  const second = page.bridge.transformCallback(() => {}, true);
  assert.strictEqual(made, 1);
  assert.notStrictEqual(first, 0x07070707);
  assert.notStrictEqual(second, 0x07070707);
});

test('convertFileSrc names the custom protocol at localhost', async () => {
  const page = makePage();
  assert.strictEqual(page.bridge.convertFileSrc('/tmp/a b#c.png'), 'asset://localhost/%2Ftmp%2Fa%20b%23c.png');
  assert.strictEqual(page.api.core.convertFileSrc('plugin:x|y', 'ipc'), 'ipc://localhost/plugin%3Ax%7Cy');
});

test('marker, metadata, path values and the pattern record are in place', async () => {
  const page = makePage();
  assert.strictEqual(page.window.isSash, true);
  page.run('isSash = false;');
  assert.strictEqual(page.window.isSash, true);
  assert.strictEqual(page.api.core.isSash(), true);
  assert.strictEqual(page.bridge.metadata.currentWindow.label, 'main');
  assert.strictEqual(page.bridge.metadata.currentWebview.label, dump.webviewLabel);
  assert.strictEqual(page.bridge.plugins.path.sep, '/');
  assert.strictEqual(page.api.path.delimiter(), ':');
  assert.strictEqual(page.window.__SASH_PATTERN__.pattern, 'brownfield');
  assert.ok(Object.isFrozen(page.window.__SASH_PATTERN__));
});

test('the event delivery function calls each listed listener with its id', async () => {
  const page = makePage();
  const calls = [];
  page.window.calls = calls;
  page.run(`
    Object.defineProperty(window, '__internal_unstable_listeners_object_id__', { value: Object.create(null) });
    window.__internal_unstable_listeners_object_id__['sash://resize'] = {
      1: { target: { kind: 'Any' }, handler: function (e) { calls.push(['one', e.id, e.payload.width]); throw new Error('boom'); } },
      2: { target: { kind: 'Any' }, handler: function (e) { calls.push(['two', e.id, e.event]); } },
    };
    __internal_unstable_listeners_function_id__({ event: 'sash://resize', payload: { width: 5 } }, [2, 1, 3]);
    __internal_unstable_listeners_function_id__({ event: 'sash://move', payload: null }, [1]);
  `);
  assert.strictEqual(JSON.stringify(calls), JSON.stringify([['two', 2, 'sash://resize'], ['one', 1, 5]]));
  assert.strictEqual(page.errors.length, 1);
});

// ---- global API -------------------------------------------------------------

test('the global API has its members and calls built-in commands through invoke', async () => {
  const page = makePage();
  assert.deepStrictEqual(Object.keys(page.api).sort(), ['app', 'core', 'dpi', 'event', 'image', 'menu', 'mocks',
    'path', 'tray', 'webview', 'webviewWindow', 'window']);
  page.run('__SASH__ = null;');
  assert.ok(page.window.__SASH__);
  Object.defineProperty(page.api, 'opener', { value: {}, writable: false });

  page.api.window.getCurrentWindow().setTitle('Hi');
  page.api.app.getVersion();
  page.api.path.join('a', 'b');
  page.run('__SASH__.window.getCurrentWindow().setSize(new __SASH__.dpi.LogicalSize(4, 3))');
  const sent = page.fetches.map((f) => [decodeURIComponent(f.url.slice('ipc://localhost/'.length)), f.init.body]);
  assert.deepStrictEqual(sent, [
    ['plugin:window|set_title', '{"label":"main","value":"Hi"}'],
    ['plugin:app|version', '{}'],
    ['plugin:path|join', '{"paths":["a","b"]}'],
    ['plugin:window|set_size', '{"label":"main","value":{"Logical":{"width":4,"height":3}}}'],
  ]);

  const size = page.api.window.getCurrentWindow().innerSize();
  replyJson(page.fetches[4], { width: 1200, height: 800 });
  const physical = await size;
  assert.strictEqual(physical.toLogical(2).width, 600);
});

test('event.listen registers a callback and its remover unlistens', async () => {
  const page = makePage();
  const got = [];
  const listening = page.api.event.listen('sash://resize', (e) => got.push(e.payload));
  const body = JSON.parse(page.fetches[0].init.body);
  assert.deepStrictEqual(body.target, { kind: 'Any' });
  assert.strictEqual(body.event, 'sash://resize');
  page.window['_' + body.handler]({ payload: 1 });
  replyJson(page.fetches[0], 99);
  const remove = await listening;
  const unlistening = remove();
  replyJson(page.fetches[1], null);
  await unlistening;
  assert.strictEqual(page.fetches[1].url, 'ipc://localhost/plugin%3Aevent%7Cunlisten');
  assert.strictEqual(page.fetches[1].init.body, '{"event":"sash://resize","eventId":99}');
  assert.ok(!hasGlobal(page, body.handler));
  assert.deepStrictEqual(got, [1]);
});

test('mocks stand in for the native side until cleared', async () => {
  const page = makePage();
  page.api.mocks.mockIPC((cmd, args) => cmd + ':' + args.n);
  assert.strictEqual(await page.api.core.invoke('double', { n: 2 }), 'double:2');
  page.api.mocks.mockWindows('other');
  assert.strictEqual(page.api.window.getCurrentWindow().label, 'other');
  page.api.mocks.clearMocks();
  page.api.core.invoke('real');
  assert.strictEqual(page.fetches.length, 1);
  assert.strictEqual(page.api.window.getCurrentWindow().label, 'main');
});

// ---- native reply and error scripts -----------------------------------------

test('reply scripts hand every kind of value to the right callback', async () => {
  for (const c of dump.replies) {
    const page = makePage();
    let received;
    let which;
    page.window._11 = (v) => { received = v; which = 11; };
    page.window._22 = (v) => { received = v; which = 22; };
    page.run(c.script);
    assert.strictEqual(which, c.callback, c.name);
    assert.strictEqual(JSON.stringify(received), JSON.stringify(c.expect), c.name);
  }
  const page = makePage();
  page.run(dump.replies[0].script);
  assert.strictEqual(page.warnings.length, 1);
  assert.ok(page.warnings[0].includes('_11'));
});

test('a page can neither replace nor shadow the function reply scripts call', async () => {
  const page = makePage();
  let received;
  page.window._11 = (v) => { received = v; };
  page.run('try { window.__SASH_REPLY__ = function () {}; } catch (e) {}');
  assert.throws(() => page.run('Object.defineProperty(window, "__SASH_REPLY__", { value: function () {} })'));
  assert.throws(() => page.run('let __SASH_REPLY__ = function () {};'));
  page.run(dump.replies[0].script);
  assert.strictEqual(received, dump.replies[0].expect);
});

test('a reply to a document without the bridge still warns', async () => {
  const warnings = [];
  const context = vm.createContext(pageBasics({ warnings, errors: [] }));
  vm.runInContext(dump.replies[0].script, context);
  assert.strictEqual(warnings.length, 1);
  assert.ok(warnings[0].includes('no callback _11 for a reply'));
});

test('the console error script writes the JSON error text', async () => {
  const page = makePage();
  page.run(dump.consoleError);
  assert.deepStrictEqual(page.errors, ['JSON error: expected value at line 1 column 1']);
});

// ---- window.ipc ---------------------------------------------------------------

// A frame as script 0 finds it; `post` is the function the web process
// extension leaves on a top document.
function makeFrame(post) {
  const frame = {};
  if (post) Object.defineProperty(frame, '__SASH_IPC_POST__', { value: post, configurable: true });
  const context = vm.createContext({ window: frame, String });
  vm.runInContext(S.ipc, context);
  return { frame, context };
}

test('window.ipc of a top document sends texts through the extension\'s function, which no page sees', () => {
  const sent = [];
  const { frame, context } = makeFrame((...args) => sent.push(args));
  assert.strictEqual(vm.runInContext('typeof window.__SASH_IPC_POST__', context), 'undefined');
  vm.runInContext('window.ipc.postMessage("{\\"cmd\\":\\"greet\\"}"); window.ipc.postMessage(42);', context);
  assert.deepStrictEqual(sent, [['{"cmd":"greet"}'], ['42']]);

  const descriptor = Object.getOwnPropertyDescriptor(frame, 'ipc');
  assert.strictEqual(descriptor.writable, false);
  assert.strictEqual(descriptor.configurable, false);
  assert.ok(Object.isFrozen(frame.ipc));
  vm.runInContext('String = () => "replaced";', context);
  frame.ipc.postMessage('still');
  assert.deepStrictEqual(sent[2], ['still']);
});

test('window.ipc of any other frame is there and sends nothing', () => {
  const { frame } = makeFrame(null);
  assert.ok(Object.isFrozen(frame.ipc));
  assert.doesNotThrow(() => frame.ipc.postMessage('x'));
  // A function some later script puts on the window is never taken up.
  const sent = [];
  frame.__SASH_IPC_POST__ = (text) => sent.push(text);
  frame.ipc.postMessage('y');
  assert.deepStrictEqual(sent, []);
});

// ---- script replies -----------------------------------------------------------

// A page whose application chose script replies: the web process extension's
// call function is on the window when the scripts run, as the engine puts it
// there. It records each call with the function that answers it.
function makeReplyPage({ withCallFunction = true } = {}) {
  const page = { warnings: [], errors: [], calls: [] };
  const sandbox = {
    ...pageBasics(page),
    TextEncoder,
    fetch: () => { throw new Error('script replies never fetch'); },
    setInterval: () => 0,
    clearInterval: () => {},
    ipc: Object.freeze({ postMessage: () => { throw new Error('script replies never post'); } }),
  };
  const context = vm.createContext(sandbox);
  vm.runInContext('var window = globalThis;', context);
  if (withCallFunction) {
    Object.defineProperty(sandbox, '__SASH_REPLY_CALL__', {
      configurable: true,
      value: (record, bytes, answer) => page.calls.push({ record, bytes, answer }),
    });
  }
  page.run = (code) => vm.runInContext(code, context);
  for (const name of ['marker', 'transport_reply', 'metadata', 'init_reply']) page.run(S[name]);
  page.run(S.global_api);
  page.window = vm.runInContext('window', context);
  page.api = page.window.__SASH__;
  return page;
}

test('script replies send the posted-message record through a call function the page never sees', async () => {
  const page = makeReplyPage();
  assert.ok(!('__SASH_REPLY_CALL__' in page.window));
  page.api.core.invoke('greet', { name: 'Ada' }, { headers: { 'X-A': '1' } });
  await settle();
  assert.strictEqual(page.calls.length, 1);
  const { record: text, bytes } = page.calls[0];
  assert.strictEqual(bytes, null);
  const record = JSON.parse(text);
  assert.deepStrictEqual(record, {
    cmd: 'greet',
    callback: record.callback,
    error: record.error,
    payload: { name: 'Ada' },
    options: { headers: { 'X-A': '1' } },
    invokeKey: dump.invokeKey,
  });
  assert.ok(record.callback !== record.error && record.callback >>> 0 === record.callback);
});

test('under script replies invoke leaves the page globals alone; transformCallback still makes them', async () => {
  const page = makeReplyPage();
  const globals = () => Object.keys(page.window).filter((name) => /^_\d+$/.test(name));
  const before = globals();
  const ok = page.api.core.invoke('greet', { name: 'Ada' });
  const refused = page.api.core.invoke('nope', {});
  const unsendable = page.api.core.invoke('greet', { big: 1n });
  await assert.rejects(unsendable, (e) => e.name === 'TypeError');
  await settle();
  assert.deepStrictEqual(globals(), before);
  page.calls[0].answer('j', '"Hello, Ada!"');
  page.calls[1].answer('e', '"Command nope not found"');
  assert.strictEqual(await ok, 'Hello, Ada!');
  await assert.rejects(refused, (reason) => reason === 'Command nope not found');

  // A call built by hand with transformCallback is answered through its globals.
  const got = [];
  const callback = page.api.core.transformCallback((value) => got.push(value), true);
  page.window.__SASH_BRIDGE__.ipc({ cmd: 'greet', callback, error: callback, payload: {}, options: null });
  await settle();
  page.calls[2].answer('j', '"by name"');
  await settle();
  assert.deepStrictEqual(got, ['by name']);
  assert.ok(!hasGlobal(page, callback));
});

test('script replies hand every kind of answer to the right callback', async () => {
  for (const c of dump.answers) {
    const page = makeReplyPage();
    const call = page.api.core.invoke('x', {}).then((v) => ({ ok: true, v }), (v) => ({ ok: false, v }));
    await settle();
    // Bytes come as an array buffer, every other kind as a text.
    page.calls[0].answer(c.kind, c.kind === 'b' ? new Uint8Array(c.value).buffer : c.value);
    const got = await call;
    assert.strictEqual(got.ok, c.ok, c.name);
    const value = c.kind === 'b' ? Array.from(new Uint8Array(got.v)) : JSON.parse(JSON.stringify(got.v));
    assert.deepStrictEqual(value, c.expect, c.name);
    // Key order as the native side wrote it.
    if (c.name === 'long object') assert.deepStrictEqual(Object.keys(got.v), Object.keys(c.expect));
  }
});

test('byte payloads go as the bytes they are, whatever holds them', async () => {
  const page = makeReplyPage();
  const every = new Uint8Array(256).map((_, i) => i);
  const echoed = page.api.core.invoke('echo', every);
  page.api.core.invoke('echo', every.buffer);
  page.api.core.invoke('echo', new DataView(every.buffer, 254, 2));
  page.api.core.invoke('echo', [4, 5]);  // what fetch would send: the array's text
  await settle();
  assert.deepStrictEqual(page.calls.map((c) => Array.from(c.bytes)),
                         [Array.from(every), Array.from(every), [254, 255], [...Buffer.from('4,5')]]);
  for (const c of page.calls) {
    assert.strictEqual(c.bytes.constructor.name, 'Uint8Array');
    assert.strictEqual(JSON.parse(c.record).payload, null);
  }
  page.calls[0].answer('b', every.slice().buffer);
  assert.deepStrictEqual(Array.from(new Uint8Array(await echoed)), Array.from(every));
});

test('an unreadable call is written to the console and rejected with the text the endpoint gives', async () => {
  const page = makeReplyPage();
  const call = page.api.core.invoke('x', {});
  await settle();
  page.calls[0].answer(dump.refusedAnswer[0], dump.refusedAnswer.slice(1));
  await assert.rejects(call, (reason) => reason === 'lone surrogate in hex escape at line 1 column 16');
  assert.deepStrictEqual(page.errors, ['JSON error: lone surrogate in hex escape at line 1 column 50']);
});

test('a call lost on its way, or left unanswered, is rejected with a reason, and later calls still work', async () => {
  const page = makeReplyPage();
  const lost = page.api.core.invoke('x', {});
  const unanswered = page.api.core.invoke('x', {});
  await settle();
  page.calls[0].answer('l', 'the channel to the application closed before the call was answered');
  page.calls[1].answer();
  await assert.rejects(lost, (reason) => reason === 'the channel to the application closed before the call was answered');
  await assert.rejects(unanswered, (reason) => reason === 'the call to x got no answer from the native side');
  const next = page.api.core.invoke('x', {});
  await settle();
  page.calls[2].answer('j', '"three"');
  assert.strictEqual(await next, 'three');
  assert.deepStrictEqual(page.warnings, []);
});

test('without the call function every call is refused with a reason', async () => {
  const page = makeReplyPage({ withCallFunction: false });
  await assert.rejects(page.api.core.invoke('greet', { name: 'Ada' }),
                       (reason) => /web process extension did not load/.test(reason));
});

run();
