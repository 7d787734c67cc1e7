// The global API object's opener member.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makePage } from './page.mjs';

test('adds a fixed, frozen opener member with the three functions', () => {
  const page = makePage('sash://localhost/');
  page.runScript('api.js');
  const descriptor = Object.getOwnPropertyDescriptor(page.window.__SASH__, 'opener');
  assert.equal(descriptor.writable, false);
  assert.equal(descriptor.configurable, false);
  assert.equal(descriptor.enumerable, true);
  assert.deepEqual(Object.keys(descriptor.value).sort(), ['openPath', 'openUrl', 'revealItemInDir']);
  assert.ok(Object.isFrozen(descriptor.value));
});

test('does nothing without the global API object', () => {
  const page = makePage('sash://localhost/', { globalApi: undefined });
  page.runScript('api.js');
  assert.equal(page.window.__SASH__, undefined);
  assert.deepEqual(page.invoked, []);
});

test('leaves a sealed global API object alone instead of throwing', () => {
  const page = makePage('sash://localhost/', { globalApi: Object.freeze({}) });
  page.runScript('api.js');
  assert.equal(page.window.__SASH__.opener, undefined);
});

test('calls the commands with their arguments and resolves as documented', async () => {
  const page = makePage('sash://localhost/');
  page.runScript('api.js');
  const { opener } = page.window.__SASH__;
  assert.equal(await opener.openUrl('https://example.com'), undefined);
  assert.equal(await opener.openUrl('https://example.com', 'firefox'), undefined);
  assert.equal(await opener.openPath('/tmp/a', 'viewer'), undefined);
  assert.equal(await opener.revealItemInDir('/tmp/a'), null);
  assert.deepEqual(page.invoked, [
    { cmd: 'plugin:opener|open_url', args: { url: 'https://example.com', with: undefined } },
    { cmd: 'plugin:opener|open_url', args: { url: 'https://example.com', with: 'firefox' } },
    { cmd: 'plugin:opener|open_path', args: { path: '/tmp/a', with: 'viewer' } },
    { cmd: 'plugin:opener|reveal_item_in_dir', args: { path: '/tmp/a' } }
  ]);
  // A program left out is no member at all once the call is serialised.
  assert.equal(JSON.stringify(page.invoked[0].args), '{"url":"https://example.com"}');
});

test('rejects with the command\'s error text', async () => {
  const page = makePage('sash://localhost/', { answer: () => Promise.reject('Not allowed to open url HTTPS://x') });
  page.runScript('api.js');
  await assert.rejects(page.window.__SASH__.opener.openUrl('HTTPS://x'), (e) => e === 'Not allowed to open url HTTPS://x');
});

test('looks the bridge up at call time, so a mock stands in for it', async () => {
  const page = makePage('sash://localhost/');
  page.runScript('api.js');
  const seen = [];
  page.window.__SASH_BRIDGE__ = { invoke: (cmd, args) => (seen.push(cmd), Promise.resolve('mocked')) };
  assert.equal(await page.window.__SASH__.opener.revealItemInDir('/x'), 'mocked');
  assert.deepEqual(seen, ['plugin:opener|reveal_item_in_dir']);
});
