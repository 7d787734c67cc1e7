// The bytes the test shell draws its invoke key from when told to: tests
// compute the same key and look for it where no page may find it.
#pragma once

#include <cstdint>
#include <span>

namespace sash::testing {

inline void known_key_bytes(std::span<std::uint8_t> out) {
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i * 37 + 11);
}

}  // namespace sash::testing
