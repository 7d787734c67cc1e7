// JSON text of values on their way back to a page, with a quick path for text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sash/call.hpp"

namespace sash {

// A JSON string literal of ASCII text, escaped exactly as to_json_text escapes
// it; nothing when the text holds other bytes.
std::optional<std::string> ascii_json_literal(std::string_view text);

// to_json_text, with ASCII text (greet's answer, a long text above all)
// written in one pass: the general writer decodes every byte as UTF-8.
std::string result_json_text(const Json& value);

}  // namespace sash
