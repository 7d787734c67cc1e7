// Glob matcher: it decides which page addresses the permission set grants
// commands to, and which addresses and paths the link opener may hand on. A
// wrong answer either way is a hole or a broken grant.
//
// Input: the first line is the pattern, the rest the text. Both are fuzzed.
//
// Where the pattern and the text keep to the syntax this matcher shares with
// POSIX fnmatch (ASCII, no character classes, no "^" negation, no trailing
// escape), glibc's fnmatch is the oracle. Outside it the matcher must still
// answer within its time bound (scripts/fuzz gives this target a per-input
// timeout, and the sizes below keep a linear matcher far inside it), and a
// few laws that hold for any text are checked.
#include <fnmatch.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "fuzz_input.hpp"
#include "sash/acl/glob.hpp"

namespace {

constexpr std::size_t kMaxPattern = 512;
constexpr std::size_t kMaxText = 4096;
// glibc's fnmatch retries every star at every position: keep its inputs small
// so the oracle, not the matcher under test, never sets the pace.
constexpr std::size_t kMaxOracleText = 64;
constexpr int kMaxOracleStars = 4;

bool is_ascii_without_nul(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0 || byte >= 0x80) return false;
  }
  return true;
}

// The syntax both matchers read the same way. fnmatch also knows "[^...]"
// negation, "[:class:]", "[=equiv=]" and "[.coll.]" inside brackets, and lets a
// trailing "\" match nothing; this matcher reads all of those as plain
// characters, on purpose (patterns come from configuration and must never fail
// to build). A "[" anywhere followed by ":", "=" or "." is left out, and so is
// a "[" or "[!" followed by "^".
bool in_shared_syntax(std::string_view pattern) {
  if (!is_ascii_without_nul(pattern)) return false;
  for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '[') continue;
    const char next = pattern[i + 1];
    if (next == ':' || next == '=' || next == '.' || next == '^') return false;
    if (next == '!' && i + 2 < pattern.size() && pattern[i + 2] == '^') return false;
  }
  std::size_t backslashes = 0;
  while (backslashes < pattern.size() && pattern[pattern.size() - 1 - backslashes] == '\\') ++backslashes;
  return backslashes % 2 == 0;
}

int stars(std::string_view pattern) {
  int count = 0;
  for (const char c : pattern) count += c == '*';
  return count;
}

// A pattern that matches exactly the given text: every ASCII character escaped
// (bytes past ASCII are never special and stay as they are, so a UTF-8
// sequence stays whole).
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x80) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sash::fuzz::Input input(data, size);
  const std::string_view pattern = input.line();
  const std::string_view text = input.rest();
  if (pattern.size() > kMaxPattern || text.size() > kMaxText) return 0;

  const bool ours = sash::glob_match(pattern, text);

  if (in_shared_syntax(pattern) && is_ascii_without_nul(text) && text.size() <= kMaxOracleText &&
      stars(pattern) <= kMaxOracleStars) {
    const std::string p(pattern), t(text);
    const int theirs = fnmatch(p.c_str(), t.c_str(), 0);
    FUZZ_CHECK(theirs == 0 || theirs == FNM_NOMATCH, p);
    FUZZ_CHECK(ours == (theirs == 0),
               "pattern \"" + p + "\" text \"" + t + "\": glob says " + (ours ? "match" : "no match") +
                   ", fnmatch says " + (theirs == 0 ? "match" : "no match"));
  }

  // Laws for any bytes, UTF-8 or not.
  FUZZ_CHECK(sash::glob_match("*", text));
  FUZZ_CHECK(sash::glob_match(escaped(text), text), std::string(text));
  // A star before and after can only widen what matches.
  if (ours) {
    FUZZ_CHECK(sash::glob_match("*" + std::string(pattern), text), std::string(pattern));
    // Appending a star to a pattern ending in an escape would change that escape.
    if (!pattern.ends_with('\\')) FUZZ_CHECK(sash::glob_match(std::string(pattern) + "*", text), std::string(pattern));
  }
  // A pattern without any special character matches itself and nothing else.
  if (pattern.find_first_of("*?[\\") == std::string_view::npos)
    FUZZ_CHECK(ours == (pattern == text), std::string(pattern));
  return 0;
}
