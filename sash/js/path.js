// The platform's path separator and list delimiter, for the path API.
window.__SASH_BRIDGE__.plugins.path = Object.freeze({
  sep: __SASH_TEMPLATE_PATH_SEP__,
  delimiter: __SASH_TEMPLATE_PATH_DELIMITER__
});
