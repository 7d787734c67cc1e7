// Recognises binary formats by their published signatures.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace sash::detail {

std::optional<std::string_view> match_binary_signature(std::span<const std::uint8_t> bytes);

}  // namespace sash::detail
