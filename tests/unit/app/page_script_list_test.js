// Runs the page script lists the application gives its views in a JavaScript
// engine, each script in list order as the host injects them, in a stand-in
// top document and a stand-in frame: the list works only in the order it has.
//
// Usage: node page_script_list_test.js <path of page_script_list_dump>
'use strict';

const assert = require('assert');
const { execFileSync } = require('child_process');
const vm = require('vm');
const { webcrypto } = require('crypto');

const dump = JSON.parse(execFileSync(process.argv[2], { maxBuffer: 64 << 20 }).toString('utf8'));

// A document that runs `list` (the scripts it gets: a frame gets the
// all-frames ones only). A top document is given the extension's post
// function before any script, as the host's web process extension does.
function makeDocument(list, { top = true, replyCall = false } = {}) {
  const doc = { fetches: [], posted: [], calls: [], errors: [] };
  const sandbox = {
    console: { error: (...a) => doc.errors.push(a.join(' ')), warn: () => {}, log: () => {} },
    crypto: webcrypto,
    Crypto: webcrypto.constructor,
    Headers,
    Response,
    TextEncoder,
    fetch: (url, init) => new Promise((resolve) => doc.fetches.push({ url, init, resolve })),
    setInterval: () => 0,
    clearInterval: () => {},
  };
  const context = vm.createContext(sandbox);
  vm.runInContext('var window = globalThis;', context);
  if (top) sandbox[dump.postFunction] = (text) => doc.posted.push(text);
  if (replyCall) {
    Object.defineProperty(sandbox, dump.replyCallFunction, {
      configurable: true,
      value: (record, bytes, answer) => doc.calls.push({ record: JSON.parse(record), answer }),
    });
  }
  doc.window = vm.runInContext('window', context);
  for (const script of list) if (top || script.allFrames) vm.runInContext(script.source, context);
  return doc;
}

async function settle() {
  for (let i = 0; i < 20; i++) await new Promise((resolve) => setImmediate(resolve));
}

const { test, run } = require('../script_test_runner.js');

test('in list order the top document gets a working bridge and global API', async () => {
  const doc = makeDocument(dump.standard);
  const w = doc.window;
  assert.strictEqual(w.isSash, true);
  assert.deepStrictEqual(JSON.parse(JSON.stringify(w.__SASH_BRIDGE__.metadata)),
                         { currentWindow: { label: dump.windowLabel }, currentWebview: { label: dump.webviewLabel } });
  const greeting = w.__SASH__.core.invoke('greet', { name: 'Ada' });
  assert.strictEqual(doc.fetches.length, 1);
  const call = doc.fetches[0];
  assert.strictEqual(call.url, 'ipc://localhost/greet');
  // The key arrives whole, quotes and all.
  assert.strictEqual(new Headers(call.init.headers).get('Sash-Invoke-Key'), dump.invokeKey);
  call.resolve(new Response('"Hello, Ada!"', { headers: { 'Content-Type': 'application/json', 'Sash-Response': 'ok' } }));
  assert.strictEqual(await greeting, 'Hello, Ada!');
  assert.deepStrictEqual(doc.errors, []);
});

test('plugin scripts run after the bridge, in plugin order, with their names kept to themselves', () => {
  const w = makeDocument(dump.standard).window;
  assert.deepStrictEqual(JSON.parse(JSON.stringify(w.__probe__)), [
    { script: 'first plugin', invoke: 'function', api: 'undefined', post: 'undefined' },
    { script: 'second plugin', invoke: 'function', api: 'undefined', post: 'undefined' },
  ]);
  assert.strictEqual(w.own, undefined);
  // A plugin's API script came after the global object it extends.
  assert.strictEqual(w.__SASH__.probe.ran, true);
});

test('window.ipc comes first: it takes the extension\'s function before any other script can', () => {
  const doc = makeDocument(dump.standard);
  assert.ok(!(dump.postFunction in doc.window));
  // The plugins' scripts, as any other, ran without it in reach.
  assert.ok(doc.window.__probe__.every((seen) => seen.post === 'undefined'));
  doc.window.ipc.postMessage('hello');
  assert.deepStrictEqual(doc.posted, ['hello']);
});

test('a frame gets window.ipc alone, which sends nothing', () => {
  const doc = makeDocument(dump.standard, { top: false });
  const w = doc.window;
  assert.strictEqual(typeof w.ipc.postMessage, 'function');
  w.ipc.postMessage('from a frame');
  assert.deepStrictEqual(doc.posted, []);
  assert.strictEqual(w.isSash, undefined);
  assert.strictEqual(w.__SASH_BRIDGE__, undefined);
  assert.strictEqual(w.__probe__, undefined);
});

test('with script replies calls go through the reply call function, never fetch', async () => {
  const doc = makeDocument(dump.scriptReplies, { replyCall: true });
  assert.ok(!(dump.replyCallFunction in doc.window));
  const greeting = doc.window.__SASH__.core.invoke('greet', { name: 'Ada' });
  await settle();
  assert.strictEqual(doc.fetches.length, 0);
  assert.strictEqual(doc.calls.length, 1);
  assert.strictEqual(doc.calls[0].record.cmd, 'greet');
  assert.strictEqual(doc.calls[0].record.invokeKey, dump.invokeKey);
  doc.calls[0].answer('j', '"Hello, Ada!"');
  assert.strictEqual(await greeting, 'Hello, Ada!');
  // The standard list's transport knows no reply call function: it fetches.
  const standard = makeDocument(dump.standard, { replyCall: true });
  standard.window.__SASH_BRIDGE__.invoke('greet', {});
  await settle();
  assert.strictEqual(standard.calls.length, 0);
  assert.strictEqual(standard.fetches.length, 1);
});

test('without the global API the page has the bridge and no __SASH__, nor the plugins\' API', () => {
  const doc = makeDocument(dump.withoutGlobalApi);
  const w = doc.window;
  assert.strictEqual(w.__SASH__, undefined);
  assert.strictEqual(w.isSash, true);
  w.__SASH_BRIDGE__.invoke('greet', {});
  assert.strictEqual(doc.fetches.length, 1);
  assert.strictEqual(w.__probe__.length, 2);
  assert.deepStrictEqual(doc.errors, []);
});

run();
