// The click script: which clicks it takes over, and what it sends.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makePage } from './page.mjs';

function link(href, target = '') {
  return { nodeName: 'A', href, target };
}

// A click as it reaches window, with the nodes of its composed path.
function click(path, init = {}) {
  const event = {
    defaultPrevented: false, button: 0, metaKey: false, altKey: false, ctrlKey: false, shiftKey: false,
    ...init,
    composedPath: () => path,
    preventDefault() {
      this.defaultPrevented = true;
    }
  };
  return event;
}

function pageWithClickScript(address = 'https://app.example/page') {
  const page = makePage(address);
  page.runPluginScript('click.js');
  assert.equal(page.listeners.length, 1);
  page.dispatch = (event) => {
    page.listeners[0].listener(event);
    return event;
  };
  return page;
}

const windowNode = {};
const documentNode = { nodeName: '#document' };

test('one click listener on window, in the bubbling phase', () => {
  const page = pageWithClickScript();
  const [{ type, options }] = page.listeners;
  assert.equal(type, 'click');
  assert.ok(options === undefined || options === false || (typeof options === 'object' && !options.capture));
});

const cases = [
  // [description, path, event init, expected url or null]
  ['_blank link to another site', [link('https://other.example/a?b#c', '_blank')], {}, 'https://other.example/a?b#c'],
  ['Ctrl-click on a plain link', [link('https://other.example/')], { ctrlKey: true }, 'https://other.example/'],
  ['Shift-click on a plain link', [link('http://other.example/')], { shiftKey: true }, 'http://other.example/'],
  ['mailto with _blank', [link('mailto:someone@example.com', '_blank')], {}, 'mailto:someone@example.com'],
  ['tel with Ctrl', [link('tel:+15551234')], { ctrlKey: true }, 'tel:+15551234'],
  ['the parsed form is sent', [link('HTTPS://Other.Example/Path', '_blank')], {}, 'https://other.example/Path'],
  ['plain click on another site', [link('https://other.example/')], {}, null],
  ['target other than _blank', [link('https://other.example/', 'popup')], {}, null],
  ['target _BLANK is not _blank', [link('https://other.example/', '_BLANK')], {}, null],
  ['same origin with _blank', [link('https://app.example/other', '_blank')], {}, null],
  ['same origin with Ctrl', [link('https://app.example/other')], { ctrlKey: true }, null],
  ['middle button', [link('https://other.example/', '_blank')], { button: 1 }, null],
  ['Alt held', [link('https://other.example/', '_blank')], { altKey: true }, null],
  ['Meta held', [link('https://other.example/', '_blank')], { metaKey: true }, null],
  ['already prevented', [link('https://other.example/', '_blank')], { defaultPrevented: true }, null],
  ['file address', [link('file:///etc/passwd', '_blank')], {}, null],
  ['javascript link', [link('javascript:alert(1)', '_blank')], {}, null],
  ['ftp address', [link('ftp://files.example/', '_blank')], {}, null],
  ['no link in the path', [{ nodeName: 'SPAN' }, { nodeName: 'DIV' }, documentNode, windowNode], { ctrlKey: true }, null],
  ['link without href', [link('', '_blank')], {}, null],
  ['the first link counts, not an outer one', [link(''), link('https://other.example/', '_blank')], {}, null],
  ['an address that does not parse', [link('https://[bad', '_blank')], {}, null],
  ['link inside a shadow tree',
    [{ nodeName: 'SPAN' }, link('https://other.example/shadow', '_blank'), { nodeName: '#document-fragment' },
      { nodeName: 'MY-WIDGET' }, documentNode, windowNode], {}, 'https://other.example/shadow'],
  ['link from a child element', [{ nodeName: 'IMG' }, link('https://other.example/', '_blank'), windowNode], {},
    'https://other.example/'],
  ['SVG link', [{ nodeName: 'a', href: { baseVal: 'https://other.example/svg' }, target: { baseVal: '_blank' } }], {},
    'https://other.example/svg']
];

for (const [description, path, init, expected] of cases) {
  test(description, () => {
    const page = pageWithClickScript();
    const event = page.dispatch(click(path, init));
    if (expected === null) {
      assert.deepEqual(page.invoked, []);
      assert.equal(event.defaultPrevented, init.defaultPrevented === true);
    } else {
      assert.deepEqual(page.invoked, [{ cmd: 'plugin:opener|open_url', args: { url: expected } }]);
      assert.equal(event.defaultPrevented, true);
    }
  });
}

test('mailto is caught in a page whose own origin is opaque', () => {
  const page = pageWithClickScript('sash://localhost/index.html');
  page.window.location.origin = 'null';
  page.dispatch(click([link('mailto:a@example.com', '_blank')]));
  assert.deepEqual(page.invoked, [{ cmd: 'plugin:opener|open_url', args: { url: 'mailto:a@example.com' } }]);
});

test('a local page has its own origin too', () => {
  const page = pageWithClickScript('http://127.0.0.1:8123/');
  page.dispatch(click([link('http://127.0.0.1:8123/next', '_blank')]));
  page.dispatch(click([link('http://127.0.0.1:9999/next', '_blank')]));
  assert.deepEqual(page.invoked, [{ cmd: 'plugin:opener|open_url', args: { url: 'http://127.0.0.1:9999/next' } }]);
});

test('the outcome is left alone: nothing waits for or handles the reply', () => {
  // A promise that notes every attempt to use it; a refusal from the native
  // side must end as an unhandled rejection in the page.
  const used = [];
  const reply = {};
  for (const method of ['then', 'catch', 'finally']) reply[method] = () => used.push(method);
  const page = makePage('https://app.example/', { answer: () => reply });
  page.runPluginScript('click.js');
  const event = click([link('https://other.example/', '_blank')]);
  page.listeners[0].listener(event);
  assert.equal(event.defaultPrevented, true);
  assert.equal(page.invoked.length, 1);
  assert.deepEqual(used, []);
});
