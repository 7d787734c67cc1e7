/*
 * Answers the Notes page's commands by name. A recognised command takes its input from the call,
 * gives the resolver a result or an error, and returns true; any other name returns false with the
 * resolver untouched. The word count is left to the pool, while the other answers are given before
 * the handler returns.
 */
#include "commands.hpp"

#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>

#include "sash/args.hpp"

namespace notes {
namespace {

// Counts each step from blank to non-blank, so runs of blanks add nothing: "a  b" gives 2, empty
// text 0.
std::size_t count_words(const std::string& text) {
  std::size_t words = 0;
  bool inside = false;
  for (unsigned char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (!blank && !inside) ++words;
    inside = !blank;
  }
  return words;
}

sash::Bytes adler32(const sash::Bytes& bytes) {
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : bytes) {
    // Reducing at every byte keeps both sums below 65521, so each fits its 16 bits. The single
    // byte 0x61 makes both 98, packed as 00 62 00 62; no bytes give 00 00 00 01.
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  const std::uint32_t sum = (b << 16) | a;
  return {static_cast<std::uint8_t>(sum >> 24), static_cast<std::uint8_t>(sum >> 16),
          static_cast<std::uint8_t>(sum >> 8), static_cast<std::uint8_t>(sum)};
}

}  // namespace

sash::CommandHandler command_table(std::shared_ptr<sash::TaskPool> pool) {
  return [pool](sash::Invocation& invocation, const sash::Resolver& resolver) {
    const std::string& command = invocation.call.command;
    if (command == "save_note") {
      auto text = sash::Args(invocation.call, "save_note").text("text");
      if (!text) {
        resolver.reject(text.error());
        return true;
      }
      // The resolver may answer from any thread; the call's record stays here.
      pool->post([resolver, text = std::move(*text)] {
        resolver.resolve({{"words", count_words(text)}, {"characters", text.size()}});
      });
      return true;
    }
    if (command == "checksum") {
      const auto* bytes = std::get_if<sash::Bytes>(&invocation.call.payload);
      if (!bytes) {
        resolver.reject("checksum takes the bytes to sum as its body (a Uint8Array or an ArrayBuffer)");
        return true;
      }
      resolver.resolve_bytes(adler32(*bytes));
      return true;
    }
    if (command == "log_status") {
      auto text = sash::Args(invocation.call, "log_status").text("text");
      if (!text) {
        resolver.reject(text.error());
        return true;
      }
      std::printf("notes: %s\n", text->c_str());
      // A piped standard output is buffered, so the line would otherwise wait there.
      std::fflush(stdout);
      resolver.resolve(nullptr);
      return true;
    }
    return false;
  };
}

}  // namespace notes
