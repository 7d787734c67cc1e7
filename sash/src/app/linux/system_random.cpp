/*
 * Fills a buffer with random bytes from the kernel's getrandom.
 */
#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "sash/app/invoke_key.hpp"

namespace sash {

Result<void> system_random(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ssize_t n = getrandom(out.data() + filled, out.size() - filled, 0);
    if (n < 0) {
      // A signal can interrupt the call before it gives any bytes; it is then repeated.
      if (errno == EINTR) continue;
      const int code = errno;
      return fail(std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")");
    }
    // A call may give fewer bytes than asked, so the next continues here.
    filled += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace sash
