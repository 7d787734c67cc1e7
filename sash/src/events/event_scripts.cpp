/*
 * Writes the JavaScript that keeps a page's listener table and delivers events to it. The table is
 * an object on `window`, keyed by event name and then by listener id, and each entry holds the
 * target and the handler. Values from outside enter the scripts through json_literal, so quotes or
 * line breaks in an event name cannot break out of their string.
 */
#include "sash/events/event_scripts.hpp"

namespace sash::events {

// Invalid UTF-8 is replaced rather than making dump throw.
std::string json_literal(const Json& value) {
  // ensure_ascii escapes every non-ASCII character, U+2028 and U+2029 among
  // them, which older engines end a string literal at.
  return value.dump(-1, ' ', true, Json::error_handler_t::replace);
}

// The objects have no prototype and are tested with hasOwnProperty, so an event named
// `constructor` starts out empty like any other. Handler 7 is read from `window['_7']` when the
// script runs.
std::string listen_script(std::string_view event, std::uint32_t event_id, const EventTarget& target,
                          std::uint32_t handler) {
  const std::string object = json_literal(Json(std::string(kListenersObject)));
  return "(function () {\n"
         "  var name = " + object + ";\n"
         "  var store = Object.prototype.hasOwnProperty.call(window, name) ? window[name] : undefined;\n"
         "  if (store === undefined) {\n"
         "    store = Object.create(null);\n"
         "    Object.defineProperty(window, name, { value: store, writable: false, configurable: false, enumerable: false });\n"
         "  }\n"
         "  var event = " + json_literal(Json(std::string(event))) + ";\n"
         "  if (!Object.prototype.hasOwnProperty.call(store, event)) store[event] = Object.create(null);\n"
         "  Object.defineProperty(store[event], " + std::to_string(event_id) + ", {\n"
         "    value: { target: " + json_literal(target_json(target)) + ", handler: window['_" + std::to_string(handler) + "'] },\n"
         "    configurable: true, enumerable: true, writable: false\n"
         "  });\n"
         "})();\n";
}

// The delete works because listen_script defines each entry as configurable.
std::string unlisten_script(std::string_view event, std::uint32_t event_id) {
  return "(function () {\n"
         "  var store = window[" + json_literal(Json(std::string(kListenersObject))) + "];\n"
         "  var event = " + json_literal(Json(std::string(event))) + ";\n"
         "  if (store && Object.prototype.hasOwnProperty.call(store, event)) delete store[event][" +
         std::to_string(event_id) + "];\n"
         "})();\n";
}

// Ids 3 and 5 arrive as the second argument `[3,5]`, so one call serves all of a page's listeners.
// A page without the deliver function ignores the event.
std::string delivery_script(std::string_view event, const Json& payload, const std::vector<std::uint32_t>& ids) {
  Json list = Json::array();
  for (const auto id : ids) list.push_back(id);
  return "(function () {\n"
         "  var deliver = window[" + json_literal(Json(std::string(kListenersFunction))) + "];\n"
         "  if (typeof deliver === 'function') deliver({ event: " + json_literal(Json(std::string(event))) +
         ", payload: " + json_literal(payload) + " }, " + json_literal(list) + ");\n"
         "})();\n";
}

}  // namespace sash::events
