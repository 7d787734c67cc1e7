/*
 * Decides byte by byte what a URL component may hold literally and writes the rest as upper-case
 * escapes; the single-byte and whole-string encoders share the same test.
 */
#include "util/url_percent.hpp"

namespace sash::url {

bool in_encode_set(unsigned char c, EncodeSet set) {
  // Settled before the switch, so the cases below only deal with printable ASCII.
  if (c < 0x20 || c > 0x7E) return true;
  switch (set) {
    case EncodeSet::C0Control:
      return false;
    case EncodeSet::Fragment:
      return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::Query:
      return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
    case EncodeSet::SpecialQuery:
      return in_encode_set(c, EncodeSet::Query) || c == '\'';
    case EncodeSet::Path:
      return in_encode_set(c, EncodeSet::Query) || c == '?' || c == '^' || c == '`' || c == '{' ||
             c == '}';
    case EncodeSet::Userinfo:
      return in_encode_set(c, EncodeSet::Path) || c == '/' || c == ':' || c == ';' || c == '=' ||
             c == '@' || (c >= '[' && c <= '^') || c == '|';
  }
  return true;
}

void append_encoded(std::string& out, unsigned char c, EncodeSet set) {
  // "%" is in no set, so escapes already in the text pass through and are not encoded twice.
  if (!in_encode_set(c, set)) {
    out += static_cast<char>(c);
    return;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 0xF];
}

std::string percent_encode(std::string_view text, EncodeSet set) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) append_encoded(out, static_cast<unsigned char>(c), set);
  return out;
}

}  // namespace sash::url
