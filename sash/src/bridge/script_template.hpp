// Writes values into a page script's placeholders.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sash::bridge {

// Placeholders are written `__SASH_TEMPLATE_<NAME>__`, a valid identifier, so
// the raw files stay checkable JavaScript.
using TemplateValues = std::vector<std::pair<std::string_view, std::string>>;

// Replaces every placeholder named in `values` (names without the decoration)
// by its text, in one pass: a value that happens to hold placeholder text is
// never expanded again.
std::string fill_template(std::string_view script, const TemplateValues& values);

// A JavaScript string literal for any text (JSON form, ASCII only).
std::string js_string(std::string_view text);

}  // namespace sash::bridge
