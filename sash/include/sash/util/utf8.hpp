// Reading one UTF-8 sequence: the single decoder behind every place that takes
// text from pages, addresses and patterns apart. Inline, as the quick JSON
// reader calls it for every non-ASCII character of every call's arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sash {

struct Utf8Sequence {
  std::uint32_t code = 0;  // the code point, when valid
  // Valid: the sequence's length. Not valid: the length of the longest start
  // of a well-formed sequence there, at least one byte (what the WHATWG
  // decoder replaces with one U+FFFD).
  std::size_t length = 1;
  bool valid = false;
};

// The sequence at the start of `bytes`, which must not be empty. Well formed
// means no overlong forms, no surrogates and nothing above U+10FFFF; this is
// checked on the second byte, whose range the lead byte narrows.
inline Utf8Sequence read_utf8(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = 0;
  std::uint32_t code = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;   // below: overlong
    if (lead == 0xED) high = 0x9F;  // above: surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;   // below: overlong
    if (lead == 0xF4) high = 0x8F;  // above: past U+10FFFF
  } else {
    return {};  // a continuation byte, or a lead that only starts overlong or too large forms
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return {0, i, false};
    const unsigned char next = byte(i);
    if (next < low || next > high) return {0, i, false};
    code = (code << 6) | (next & 0x3Fu);
    low = 0x80;
    high = 0xBF;
  }
  return {code, length, true};
}

}  // namespace sash
