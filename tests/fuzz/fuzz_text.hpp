// Small text predicates the fuzz targets check outputs with, written here
// rather than taken from the code under test.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace sash::fuzz {

// Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
inline bool valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      value = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < least[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

inline std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// "<message> at line L column C" where the place lies inside `text`: on line
// L, at most one past its last byte.
inline bool located_within(std::string_view message, std::string_view text) {
  const std::size_t at = message.rfind(" at line ");
  if (at == std::string_view::npos) return false;
  unsigned long line = 0, column = 0;
  int used = 0;
  const std::string place(message.substr(at));
  if (std::sscanf(place.c_str(), " at line %lu column %lu%n", &line, &column, &used) != 2 ||
      static_cast<std::size_t>(used) != place.size() || line == 0 || column == 0)
    return false;
  std::size_t line_start = 0;
  for (unsigned long l = 1; l < line; ++l) {
    const std::size_t end = text.find('\n', line_start);
    if (end == std::string_view::npos) return false;
    line_start = end + 1;
  }
  const std::size_t line_end = std::min(text.find('\n', line_start), text.size());
  return line_start + column - 1 <= line_end;
}

}  // namespace sash::fuzz
