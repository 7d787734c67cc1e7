// Drag regions: a primary-button press on an element that itself carries
// data-sash-drag-region moves the window (single press) or toggles its
// maximisation (double press). Only the element with the attribute counts,
// not its children, so buttons inside a title bar keep working. The calls
// are not awaited: a refused one ends as an unhandled rejection.
var bridge = window.__SASH_BRIDGE__;
var invoke = bridge.invoke;
var attribute = 'data-sash-drag-region';

document.addEventListener('mousedown', function (event) {
  var target = event.target;
  if (!target || typeof target.hasAttribute !== 'function' || !target.hasAttribute(attribute)) return;
  if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) return;
  event.preventDefault();
  event.stopImmediatePropagation();
  invoke(event.detail === 2 ? 'plugin:window|internal_toggle_maximize' : 'plugin:window|start_dragging');
});
