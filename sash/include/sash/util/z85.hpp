// Z85, the ZeroMQ Base-85 encoding (ZeroMQ RFC 32).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sash {

// Input length must be a multiple of 4; returns nothing otherwise.
std::optional<std::string> z85_encode(std::span<const std::uint8_t> bytes);
// Input length must be a multiple of 5 and use only the Z85 alphabet.
std::optional<std::vector<std::uint8_t>> z85_decode(std::string_view text);

}  // namespace sash
