/*
 * Writes JSON text, with a short path for strings: ASCII text is quoted and escaped here in one
 * pass after a scan, while other values, non-ASCII strings included, go to to_json_text.
 */
#include "sash/util/json_text.hpp"

namespace sash {

std::optional<std::string> ascii_json_literal(std::string_view text) {
  unsigned char high = 0;
  std::size_t escapes = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    high |= byte;
    escapes += byte < 0x20 || c == '"' || c == '\\';
  }
  // The OR of the bytes has its top bit set if one of them did, so a single test after the loop is
  // enough.
  if (high & 0x80) return std::nullopt;
  std::string out;
  out.reserve(text.size() + 2 + escapes * 6);
  out += '"';
  if (escapes == 0) {
    out += text;
  } else {
    for (const char c : text) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[(c >> 4) & 0xF];
            out += hex[c & 0xF];
          } else {
            out += c;
          }
      }
    }
  }
  out += '"';
  return out;
}

std::string result_json_text(const Json& value) {
  if (value.is_string())
    if (auto literal = ascii_json_literal(value.get_ref<const std::string&>())) return std::move(*literal);
  return to_json_text(value);
}

}  // namespace sash
