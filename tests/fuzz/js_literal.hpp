// Reads back the JSON.parse('...') form the reply scripts write, checking on
// the way that nothing in the literal could end it early or break the script.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sash::fuzz {

inline constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";
inline constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";

// The text inside `JSON.parse('<literal>')`, or nothing when the expression is
// not of that form or its literal holds a raw quote, line break, U+2028 or
// U+2029, or an escape the writer never makes.
inline std::optional<std::string> json_parse_literal(std::string_view expression) {
  constexpr std::string_view open = "JSON.parse('", close = "')";
  if (!expression.starts_with(open) || !expression.ends_with(close) ||
      expression.size() < open.size() + close.size())
    return std::nullopt;
  std::string_view literal = expression.substr(open.size(), expression.size() - open.size() - close.size());
  std::string text;
  while (!literal.empty()) {
    if (literal.starts_with(kLineSeparator) || literal.starts_with(kParagraphSeparator)) return std::nullopt;
    const char c = literal.front();
    if (c == '\'' || c == '\n' || c == '\r') return std::nullopt;
    if (c != '\\') {
      text += c;
      literal.remove_prefix(1);
      continue;
    }
    if (literal.starts_with("\\u2028")) {
      text += kLineSeparator;
      literal.remove_prefix(6);
    } else if (literal.starts_with("\\u2029")) {
      text += kParagraphSeparator;
      literal.remove_prefix(6);
    } else if (literal.size() >= 2) {
      switch (literal[1]) {
        case '\\': text += '\\'; break;
        case '\'': text += '\''; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        default: return std::nullopt;
      }
      literal.remove_prefix(2);
    } else {
      return std::nullopt;  // a lone backslash would escape the closing quote
    }
  }
  return text;
}

// How long the literal for `text` must be: one more character for each
// backslash, quote and line break, three more for U+2028 and U+2029.
inline std::size_t escaped_length(std::string_view text) {
  std::size_t size = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with(kLineSeparator) || rest.starts_with(kParagraphSeparator)) {
      size += 6;
      i += 3;
      continue;
    }
    const char c = text[i++];
    size += (c == '\\' || c == '\'' || c == '\n' || c == '\r') ? 2 : 1;
  }
  return size;
}

}  // namespace sash::fuzz
