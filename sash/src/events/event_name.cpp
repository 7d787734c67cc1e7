/*
 * Checks event names against a small ASCII alphabet and builds window event names from a shared
 * prefix.
 */
#include "sash/events/event_name.hpp"

namespace sash::events {

Result<void> check_event_name(std::string_view name) {
  if (name.empty()) return fail("Event name must not be empty");
  for (const char c : name) {
    // Tested byte by byte: `a/b:c_1` passes, while a space, a dot or any UTF-8 letter beyond ASCII
    // fails.
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                         c == '/' || c == ':' || c == '_';
    if (!allowed) return fail("Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
  }
  return {};
}

std::string window_event_name(std::string_view short_name) {
  return std::string(kEventPrefix) + std::string(short_name);
}

}  // namespace sash::events
