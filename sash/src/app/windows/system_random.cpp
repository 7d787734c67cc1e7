/*
 * Fills a buffer with random bytes from the system generator through BCryptGenRandom.
 */
#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "sash/app/invoke_key.hpp"

namespace sash {

Result<void> system_random(std::span<std::uint8_t> out) {
  // The system's preferred generator, seeded and reseeded by the system.
  std::size_t filled = 0;
  while (filled < out.size()) {
    // The call takes a 32-bit length, so a larger span is filled in several rounds; the minimum
    // also keeps the cast from losing bits.
    const ULONG n = static_cast<ULONG>(std::min<std::size_t>(out.size() - filled, std::numeric_limits<ULONG>::max()));
    const NTSTATUS status = BCryptGenRandom(nullptr, out.data() + filled, n, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) {
      char code[16];
      // "0x", eight digits and the terminator need 11 of the 16 characters.
      std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
      return fail(std::string("the system's random source failed (NTSTATUS ") + code + ")");
    }
    filled += n;
  }
  return {};
}

}  // namespace sash
