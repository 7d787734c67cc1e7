// The global API object's `opener` member: open addresses and files, or show
// a file in its folder, with the desktop's own programs.
(function () {
  'use strict';
  var api = window.__SASH__;
  if (!api || !Object.isExtensible(api)) return;

  // Looked up at call time, like the rest of the global API, so that
  // mocks.mockIPC can stand in for the bridge.
  function invoke(cmd, args) {
    return window.__SASH_BRIDGE__.invoke(cmd, args);
  }

  function nothing() {
    return undefined;
  }

  // `openWith`: the program to use instead of the default one (optional).
  function openUrl(url, openWith) {
    return invoke('plugin:opener|open_url', { url: url, with: openWith }).then(nothing);
  }

  function openPath(path, openWith) {
    return invoke('plugin:opener|open_path', { path: path, with: openWith }).then(nothing);
  }

  function revealItemInDir(path) {
    return invoke('plugin:opener|reveal_item_in_dir', { path: path });
  }

  Object.defineProperty(api, 'opener', {
    value: Object.freeze({ openUrl: openUrl, openPath: openPath, revealItemInDir: revealItemInDir }),
    writable: false,
    configurable: false,
    enumerable: true
  });
})();
