/*
 * Builds the message for a navigation whose address does not parse.
 */
#include "unparsed_address.hpp"

#include "sash/call.hpp"

namespace sash {

namespace {
constexpr std::size_t kShownAddressBytes = 256;
}

std::string navigation_refused_line(std::string_view address, std::string_view parse_error) {
  // The cut comes before quoting: 300 bytes show their first 256, with the dots outside the
  // quotes.
  std::string shown = to_json_text(Json(std::string(address.substr(0, kShownAddressBytes))));
  if (address.size() > kShownAddressBytes) shown += "...";
  return "navigation refused: the address " + shown + " does not parse (" + std::string(parse_error) + ")";
}

}  // namespace sash
