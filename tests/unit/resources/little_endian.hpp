// Reading and writing the little-endian fields of Windows resource and
// program files, for the readers and the tests that build their inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sash::testing {

inline std::uint32_t u16(std::span<const std::uint8_t> b, std::size_t at) { return b[at] | b[at + 1] << 8; }
inline std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }
// Resource records start on four-byte boundaries.
inline std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

inline void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
}
inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) { put16(b, v & 0xFFFF), put16(b, v >> 16); }
inline void pad4(std::vector<std::uint8_t>& b) { b.resize(align4(b.size())); }

}  // namespace sash::testing
