// Domain-to-ASCII of a domain that is not plain ASCII, by UTS #46 with the
// URL Standard's options: non-transitional processing, joiner and bidi checks
// on; hyphen, DNS length and STD3 checks off. ICU on Linux (as web engines
// do it); the system's IdnToAscii on Windows, where Debian has no ICU.
#pragma once

#include <string>
#include <string_view>

#include "sash/result.hpp"

namespace sash::url {

inline bool is_ascii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Only A to Z: a domain's ASCII letters, whatever the locale.
inline std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// The ASCII form, or the reason it has none. The caller still checks the
// result for forbidden domain code points and for being empty.
Result<std::string> idna_to_ascii(std::string_view domain);

}  // namespace sash::url
