#include "engine/page_guard.hpp"

#include "sash/bridge/names.hpp"

namespace sash::gtk {

std::string for_app_pages_only(std::string_view script) {
  // A block keeps the script's own statements as they are (every page script
  // is a function expression or plain statements); the line break before the
  // closing brace keeps a final line comment from swallowing it.
  std::string out = "if (window[\"";
  out += bridge::kAppPageProperty;
  out += "\"] === true) {\n";
  out += script;
  out += "\n}\n";
  return out;
}

}  // namespace sash::gtk
