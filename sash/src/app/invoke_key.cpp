#include "sash/app/invoke_key.hpp"

#include <array>

#include "sash/util/z85.hpp"

namespace sash {

Result<std::string> draw_invoke_key(const RandomSource& random) {
  std::array<std::uint8_t, 16> bytes{};
  if (auto drawn = random(bytes); !drawn) return Error{drawn.error()};
  return *z85_encode(bytes);  // 16 is a multiple of 4: always encodes
}

}  // namespace sash
