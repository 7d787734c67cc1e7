// The scripts that register, remove and deliver a page's event listeners.
// Names, targets and payloads come from pages: they are written as JSON
// literals in ASCII (U+2028 and U+2029 escaped too), so no value can end its
// literal or the script early.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sash/call.hpp"
#include "sash/events/event_target.hpp"

namespace sash::events {

// The object on the page's window that holds its listener records, and the
// delivery function the bridge initialisation defines.
inline constexpr std::string_view kListenersObject = "__internal_unstable_listeners_object_id__";
inline constexpr std::string_view kListenersFunction = "__internal_unstable_listeners_function_id__";

// A script literal for any JSON value (invalid UTF-8 written as U+FFFD).
std::string json_literal(const Json& value);

// Creates the listeners object when missing (not writable, no prototype), the
// event's inner object, and under `event_id` a configurable record with
// `target` and `handler`, the page callback `window["_" + handler]`.
std::string listen_script(std::string_view event, std::uint32_t event_id, const EventTarget& target,
                          std::uint32_t handler);
// Deletes the record of `event_id` under `event`, when there is one.
std::string unlisten_script(std::string_view event, std::uint32_t event_id);
// Calls the delivery function, when the page has it, with {event, payload}
// and the identifiers of the listeners that match.
std::string delivery_script(std::string_view event, const Json& payload, const std::vector<std::uint32_t>& ids);

}  // namespace sash::events
