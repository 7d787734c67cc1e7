// Link clicks that were meant to open a new window: an external http, https,
// mailto or tel link opens in the user's default program instead of in this
// window. Runs before the page's own scripts, so the listener is the first on
// window; registered for the bubbling phase, so the page's own handlers have
// had their say (and their preventDefault) by the time a click gets here.
'use strict';

var bridge = window.__SASH_BRIDGE__;
var URLCtor = window.URL;
var pageLocation = window.location;
var openProtocols = ['http:', 'https:', 'mailto:', 'tel:'];

// HTML links carry texts; links in SVG carry animated values whose baseVal
// is the attribute's text.
function linkText(value) {
  if (typeof value === 'string') return value;
  if (value && typeof value.baseVal === 'string') return value.baseVal;
  return '';
}

// The composed path reaches into open shadow trees, where a plain walk up
// from event.target would stop at the shadow host.
function findLink(event) {
  var path = event.composedPath();
  for (var i = 0; i < path.length; i++) {
    var name = path[i].nodeName;
    if (typeof name === 'string' && name.toUpperCase() === 'A') return path[i];
  }
  return null;
}

function parseAddress(href) {
  try {
    return new URLCtor(href, document.baseURI);
  } catch (e) {
    return null;
  }
}

// Addresses such as mailto: have an opaque origin, which is never the page's
// own, even when the page's origin serialises as "null" too.
function samePage(url) {
  return url.origin !== 'null' && url.origin === pageLocation.origin;
}

window.addEventListener('click', function (event) {
  if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
  var link = findLink(event);
  if (!link) return;
  var href = linkText(link.href);
  if (!href) return;
  if (linkText(link.target) !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
  var url = parseAddress(href);
  if (!url || samePage(url) || openProtocols.indexOf(url.protocol) === -1) return;
  event.preventDefault();
  // The outcome is not awaited: a refusal stays an unhandled rejection.
  bridge.invoke('plugin:opener|open_url', { url: url.href });
});
