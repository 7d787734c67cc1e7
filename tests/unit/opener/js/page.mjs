// Runs a page script in a fresh context that stands in for a page: a window
// with a bridge object whose invoke records its calls, the page's location,
// and nothing else of the DOM.
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const scriptDir = new URL('../../../../sash/plugins/opener/js/', import.meta.url);

export function scriptText(name) {
  return readFileSync(new URL(name, scriptDir), 'utf8');
}

export function makePage(address, options = {}) {
  const answer = options.answer || (() => Promise.resolve(null));
  const globalApi = 'globalApi' in options ? options.globalApi : {};
  const invoked = [];
  const listeners = [];
  const location = new URL(address);
  const window = {
    __SASH_BRIDGE__: {
      invoke(cmd, args) {
        // Copied into this realm, so that assertions compare plain values.
        invoked.push({ cmd, args: { ...args } });
        return answer(cmd, args);
      }
    },
    location: { href: location.href, origin: location.origin },
    URL,
    addEventListener(type, listener, options) {
      listeners.push({ type, listener, options });
    }
  };
  if (globalApi !== undefined) window.__SASH__ = globalApi;
  const document = { baseURI: location.href };
  const context = vm.createContext({ window, document, URL, Object, Promise });
  return {
    window,
    invoked,
    listeners,
    // As the host injects a plugin's page script.
    runPluginScript(name) {
      vm.runInContext('(function () { ' + scriptText(name) + ' })();', context);
    },
    // As the host injects a global API script: unchanged.
    runScript(name) {
      vm.runInContext(scriptText(name), context);
    }
  };
}
