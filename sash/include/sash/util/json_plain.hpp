// The scan both JSON string readers and writers start with: past the bytes of
// a string that stand for themselves. A long text argument is nearly all such
// bytes, and the scan is what a large call's reading and answering cost beyond
// their copies, so it takes sixteen bytes at a time where the processor has
// the instructions for it (every x86-64, the Windows build's included).
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sash {

// Plain in a JSON string: printable ASCII other than the quote and the
// backslash. Control characters need an escape and bytes from 0x80 start a
// UTF-8 sequence that must be checked.
inline bool plain_json_byte(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// The first byte from `at` that is not plain, or `end`.
inline const char* skip_plain_json(const char* at, const char* end) {
#if defined(__SSE2__)
  // Compared as signed bytes, "below a space" also holds for every byte from
  // 0x80, so three comparisons find all that is not plain.
  const __m128i space = _mm_set1_epi8(0x20), quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
  const auto special = [&](const char* from) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    return _mm_or_si128(_mm_cmplt_epi8(v, space), _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
  };
  // Four blocks per test, while nothing is found: one branch per 64 bytes.
  while (end - at >= 64) {
    const __m128i any = _mm_or_si128(_mm_or_si128(special(at), special(at + 16)),
                                     _mm_or_si128(special(at + 32), special(at + 48)));
    if (_mm_movemask_epi8(any) != 0) break;
    at += 64;
  }
  while (end - at >= 16) {
    if (const int mask = _mm_movemask_epi8(special(at))) return at + __builtin_ctz(static_cast<unsigned>(mask));
    at += 16;
  }
#else
  // Eight bytes at a time with the usual byte-lane tricks.
  constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
  const auto has_zero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
  while (end - at >= 8) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    const std::uint64_t below_space = (word - ones * 0x20) & ~word & highs;
    if (((word & highs) | below_space | has_zero(word ^ (ones * '"')) | has_zero(word ^ (ones * '\\'))) != 0) break;
    at += 8;
  }
#endif
  while (at != end && plain_json_byte(static_cast<unsigned char>(*at))) ++at;
  return at;
}

}  // namespace sash
