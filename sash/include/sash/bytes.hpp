// Raw bytes as they travel between pages and native code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sash {

using Bytes = std::vector<std::uint8_t>;

inline std::string_view as_text(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes to_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

}  // namespace sash
