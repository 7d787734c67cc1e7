// The per-run key every bridge call must carry: 16 random bytes, Z85 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "sash/result.hpp"

namespace sash {

// Fills the buffer with cryptographically random bytes or says why it cannot.
using RandomSource = std::function<Result<void>(std::span<std::uint8_t>)>;

// The system's cryptographic source: getrandom(2) on Linux, BCryptGenRandom on Windows.
Result<void> system_random(std::span<std::uint8_t> out);

Result<std::string> draw_invoke_key(const RandomSource& random = system_random);

}  // namespace sash
