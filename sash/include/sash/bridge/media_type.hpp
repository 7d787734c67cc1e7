// Media types as the Content-Type header carries them (RFC 9110, 8.3.1).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sash::bridge {

// "type/subtype" in lower case, parameters dropped; nothing when the text is
// not a valid media type. Surrounding whitespace is allowed.
std::optional<std::string> media_type_essence(std::string_view header_value);

}  // namespace sash::bridge
