/*
 * Accepts a header value only if it is a complete media type with well-formed parameters, and
 * returns its type and subtype in lower case. A single position moves left to right: token and
 * quoted_string measure what lies there, with 0 for no match, and media_type_essence advances by
 * those lengths. The parameters are checked to the end and then dropped, so a malformed one
 * rejects the whole value.
 */
#include "sash/bridge/media_type.hpp"

#include <cctype>

namespace sash::bridge {
namespace {

bool is_tchar(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
    case '-': case '.': case '^': case '_': case '`': case '|': case '~':
      return true;
    default:
      return false;
  }
}

bool is_ows(char c) { return c == ' ' || c == '\t'; }

// Reads a token at text[pos]; returns its length (0 when there is none).
std::size_t token(std::string_view text, std::size_t pos) {
  std::size_t end = pos;
  while (end < text.size() && is_tchar(text[end])) ++end;
  return end - pos;
}

// Reads a quoted string at text[pos]; returns its length with both quotes, or
// 0 when it is not one.
std::size_t quoted_string(std::string_view text, std::size_t pos) {
  if (pos >= text.size() || text[pos] != '"') return 0;
  for (std::size_t i = pos + 1; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Both quotes count, so an empty quoted string gives 2 and stays distinct from 0, which means
    // no match.
    if (c == '"') return i + 1 - pos;
    if (c == '\\') {
      if (++i >= text.size()) return 0;
      const auto escaped = static_cast<unsigned char>(text[i]);
      if (!(escaped == '\t' || escaped >= 0x20) || escaped == 0x7F) return 0;
      continue;
    }
    // Bytes from 0x80 up pass, so non-ASCII text is allowed inside quotes although is_tchar limits
    // bare tokens.
    if (!(c == '\t' || c >= 0x20) || c == 0x7F) return 0;
  }
  return 0;
}

}  // namespace

std::optional<std::string> media_type_essence(std::string_view value) {
  while (!value.empty() && is_ows(value.front())) value.remove_prefix(1);
  while (!value.empty() && is_ows(value.back())) value.remove_suffix(1);

  const std::size_t type_length = token(value, 0);
  if (type_length == 0 || type_length >= value.size() || value[type_length] != '/') return std::nullopt;
  const std::size_t subtype_length = token(value, type_length + 1);
  if (subtype_length == 0) return std::nullopt;
  std::size_t pos = type_length + 1 + subtype_length;

  // parameters = *( OWS ";" OWS [ name "=" ( token / quoted-string ) ] )
  while (pos < value.size()) {
    while (pos < value.size() && is_ows(value[pos])) ++pos;
    if (pos >= value.size() || value[pos] != ';') return std::nullopt;
    ++pos;
    while (pos < value.size() && is_ows(value[pos])) ++pos;
    // Empty parameters are legal: `a/b;` ends the loop here, and in `a/b;;c=d` the second
    // semicolon starts the next round.
    if (pos >= value.size() || value[pos] == ';') continue;
    const std::size_t name_length = token(value, pos);
    if (name_length == 0) return std::nullopt;
    pos += name_length;
    if (pos >= value.size() || value[pos] != '=') return std::nullopt;
    ++pos;
    std::size_t value_length = token(value, pos);
    if (value_length == 0) value_length = quoted_string(value, pos);
    if (value_length == 0) return std::nullopt;
    pos += value_length;
  }

  // pos has moved past the parameters, so the lengths are used again: `Text/HTML; x="a;b"` gives
  // `text/html`.
  std::string essence(value.substr(0, type_length + 1 + subtype_length));
  for (char& c : essence) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return essence;
}

}  // namespace sash::bridge
