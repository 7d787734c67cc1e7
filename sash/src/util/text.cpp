/*
 * Byte-level helpers for text from outside. percent_decode can yield any bytes, broken UTF-8
 * included, so a caller that needs valid text passes its result through utf8_lossy.
 */
#include "sash/util/text.hpp"

#include "sash/util/utf8.hpp"

namespace sash {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must be there: "%41" becomes "A", while "%4" at the end and "%zz" stay as they
    // are.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const Utf8Sequence sequence = read_utf8(bytes.substr(i));
    if (sequence.valid) out.append(bytes.substr(i, sequence.length));
    else out += "\xEF\xBF\xBD";
    i += sequence.length;
  }
  return out;
}

// Tab and space pass too; other control bytes, DEL and non-ASCII do not. Empty text gives true.
bool is_visible_ascii(std::string_view text) {
  for (unsigned char c : text)
    if (!(c == '\t' || (c >= 0x20 && c <= 0x7E))) return false;
  return true;
}

}  // namespace sash
