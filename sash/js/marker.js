// Host marker and bridge object: tells a page that it runs inside a Sash host,
// and gives later scripts the object they hang the bridge's members on.
(function () {
  'use strict';
  Object.defineProperty(window, 'isSash', {
    value: true,
    writable: false,
    configurable: false,
    enumerable: true
  });
  if (!window.__SASH_BRIDGE__) {
    window.__SASH_BRIDGE__ = {};
  }
  if (!window.__SASH_BRIDGE__.plugins) {
    window.__SASH_BRIDGE__.plugins = {};
  }
})();
