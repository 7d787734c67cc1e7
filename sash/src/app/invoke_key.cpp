#include "sash/invoke_key.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "sash/z85.hpp"

namespace sash {

Result<void> system_random(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ssize_t n = getrandom(out.data() + filled, out.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      return fail(std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")");
    }
    filled += static_cast<std::size_t>(n);
  }
  return {};
}

Result<std::string> draw_invoke_key(const RandomSource& random) {
  std::array<std::uint8_t, 16> bytes{};
  if (auto drawn = random(bytes); !drawn) return Error{drawn.error()};
  return *z85_encode(bytes);  // 16 is a multiple of 4: always encodes
}

}  // namespace sash
