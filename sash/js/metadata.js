// Which window and web view this page is shown in.
(function () {
  'use strict';
  window.__SASH_BRIDGE__.metadata = {
    currentWindow: { label: __SASH_TEMPLATE_WINDOW_LABEL__ },
    currentWebview: { label: __SASH_TEMPLATE_WEBVIEW_LABEL__ }
  };
})();
