// JSON text of values on their way back to a page, with a quick path for text.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "sash/call.hpp"

namespace sash {

// A JSON string literal of ASCII text, escaped exactly as to_json_text escapes
// it; nothing when the text holds other bytes.
std::optional<std::string> ascii_json_literal(std::string_view text);

// The JSON string literal of the parts written one after another, escaped
// exactly as to_json_text escapes that text, written once into a buffer of its
// final size: a command's text result made straight into the response (the
// parts are views, a long argument among them, never joined first). Text that
// is not valid UTF-8 is written as to_json_text writes it, with U+FFFD.
std::string json_string_literal(std::initializer_list<std::string_view> parts);

// to_json_text, with ASCII text (greet's answer, a long text above all)
// written in one pass: the general writer decodes every byte as UTF-8.
std::string result_json_text(const Json& value);

}  // namespace sash
