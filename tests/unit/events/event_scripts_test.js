// Runs the listener scripts and the drag-region script, as the native side
// writes them, in a JavaScript engine with a stand-in page.
//
// Usage: node event_scripts_test.js <path of events_script_dump>
'use strict';

const assert = require('assert');
const { execFileSync } = require('child_process');
const vm = require('vm');
const { webcrypto } = require('crypto');

const dump = JSON.parse(execFileSync(process.argv[2], { maxBuffer: 64 << 20 }).toString('utf8'));

function makePage() {
  const page = { invoked: [], mousedown: [], errors: [] };
  const sandbox = {
    console: { error: (...args) => page.errors.push(args.join(' ')), warn: () => {}, log: () => {} },
    crypto: webcrypto,
    Crypto: webcrypto.constructor,
    setInterval: () => 1,
    clearInterval: () => {},
    document: {
      addEventListener: (type, listener, options) => {
        if (type === 'mousedown') page.mousedown.push({ listener, options });
      },
    },
  };
  const context = vm.createContext(sandbox);
  vm.runInContext('var window = globalThis; window.__SASH_BRIDGE__ = { postMessage: function () {} };', context);
  page.window = vm.runInContext('window', context);
  page.run = (code) => vm.runInContext(code, context);
  page.run(dump.init);
  // The bridge's invoke, recorded, after init defined the real one.
  page.window.__SASH_BRIDGE__.invoke = (cmd, payload) => {
    page.invoked.push({ cmd, payload });
    return Promise.reject(new Error('refused'));
  };
  return page;
}

const { test, run } = require('../script_test_runner.js');

// The page's callbacks the listeners name, each recording its calls.
function handlers(page) {
  const calls = [];
  for (const handler of new Set(dump.listen.map((entry) => entry.handler)))
    page.window['_' + handler] = (data) => calls.push({ handler, data: JSON.parse(JSON.stringify(data)) });
  return calls;
}

function handlerOf(id) {
  return dump.listen.find((entry) => entry.id === id).handler;
}

test('listening makes the listener object: fixed, without prototype, one configurable record per listener', () => {
  const page = makePage();
  handlers(page);
  assert.strictEqual(page.window.__internal_unstable_listeners_object_id__, undefined);
  for (const entry of dump.listen) page.run(entry.script);
  const descriptor = Object.getOwnPropertyDescriptor(page.window, '__internal_unstable_listeners_object_id__');
  assert.strictEqual(descriptor.writable, false);
  assert.strictEqual(descriptor.configurable, false);
  const store = descriptor.value;
  assert.strictEqual(Object.getPrototypeOf(store), null);
  page.run('window.__internal_unstable_listeners_object_id__ = {}');
  assert.strictEqual(page.window.__internal_unstable_listeners_object_id__, store);
  for (const entry of dump.listen) {
    assert.ok(Object.prototype.hasOwnProperty.call(store, entry.event), entry.event);
    const record = Object.getOwnPropertyDescriptor(store[entry.event], String(entry.id));
    assert.ok(record, entry.event + ' ' + entry.id);
    assert.strictEqual(record.configurable, true);
    assert.deepStrictEqual(JSON.parse(JSON.stringify(record.value.target)), entry.target);
    assert.strictEqual(typeof record.value.handler, 'function');
    assert.strictEqual(record.value.handler, page.window['_' + entry.handler]);
  }
  // Names such as __proto__ are plain keys, never the store's prototype.
  assert.strictEqual(Object.getPrototypeOf(store), null);
  assert.strictEqual(Object.prototype.__SASH_POLLUTED__, undefined);
});

test('delivery calls each listed listener that exists, with the event, the payload and its id', () => {
  const page = makePage();
  const calls = handlers(page);
  for (const entry of dump.listen) page.run(entry.script);
  for (const entry of dump.deliver) {
    calls.length = 0;
    page.run(entry.script);
    // Only the listed id that exists (999 is no listener) is called; the other
    // listener of the same event is not listed and hears nothing.
    assert.deepStrictEqual(calls, [
      { handler: handlerOf(entry.ids[0]), data: { event: entry.event, payload: entry.payload, id: entry.ids[0] } },
    ], entry.event);
  }
});

test('unlisten removes the record; later deliveries call nothing', () => {
  const page = makePage();
  const calls = handlers(page);
  for (const entry of dump.listen) page.run(entry.script);
  for (const entry of dump.unlisten) page.run(entry.script);
  const store = page.window.__internal_unstable_listeners_object_id__;
  for (const entry of dump.unlisten) assert.strictEqual(store[entry.event][entry.id], undefined);
  for (const entry of dump.deliver) page.run(entry.script);
  assert.deepStrictEqual(calls, []);
  // Removing again, or before any listener existed, does no harm.
  for (const entry of dump.unlisten) page.run(entry.script);
  makePage().run(dump.unlisten[0].script);
});

test('delivery to a page without listeners or without the delivery function does nothing', () => {
  const page = makePage();
  for (const entry of dump.deliver) page.run(entry.script);
  const bare = vm.createContext({});
  vm.runInContext('var window = globalThis;', bare);
  for (const entry of dump.deliver) vm.runInContext(entry.script, bare);
});

test('one failing listener does not keep the event from the next', () => {
  const page = makePage();
  const calls = handlers(page);
  const [first, second] = dump.listen;
  page.window['_' + first.handler] = () => { throw new Error('listener failed'); };
  page.run(first.script);
  page.run(second.script);
  page.run('window.__internal_unstable_listeners_function_id__({event: ' + JSON.stringify(first.event) +
           ', payload: 1}, [' + first.id + ', ' + second.id + '])');
  assert.deepStrictEqual(calls.map((c) => c.handler), [second.handler]);
  assert.strictEqual(page.errors.length, 1);
});

// ---- drag regions -----------------------------------------------------------

function element(marked) {
  return { hasAttribute: (name) => marked && name === 'data-sash-drag-region' };
}

function press(page, target, button, detail) {
  const event = { target, button, detail, prevented: false, stopped: false };
  event.preventDefault = () => { event.prevented = true; };
  event.stopImmediatePropagation = () => { event.stopped = true; };
  for (const { listener } of page.mousedown) listener(event);
  return event;
}

test('drag regions: single press drags, double press toggles maximise, nothing else is taken', async () => {
  const page = makePage();
  const unhandled = [];
  const onUnhandled = (reason) => unhandled.push(reason);
  process.on('unhandledRejection', onUnhandled);
  page.run(dump.drag_region);
  assert.strictEqual(page.mousedown.length, 1);

  const region = element(true);
  const single = press(page, region, 0, 1);
  assert.ok(single.prevented && single.stopped);
  const double = press(page, region, 0, 2);
  assert.ok(double.prevented && double.stopped);
  assert.deepStrictEqual(page.invoked.map((c) => c.cmd),
                         ['plugin:window|start_dragging', 'plugin:window|internal_toggle_maximize']);

  // Not a region (a child of one has no attribute itself), another button, a triple press, a text node.
  for (const [target, button, detail] of [[element(false), 0, 1], [region, 1, 1], [region, 2, 2], [region, 0, 3],
                                           [region, 0, 0], [{}, 0, 1], [null, 0, 1]]) {
    const other = press(page, target, button, detail);
    assert.ok(!other.prevented && !other.stopped, JSON.stringify([button, detail]));
  }
  assert.strictEqual(page.invoked.length, 2);
  // The calls are not awaited: refusals stay unhandled rejections.
  await new Promise((done) => setImmediate(done));
  process.off('unhandledRejection', onUnhandled);
  assert.strictEqual(unhandled.length, 2);
});

run();
