// Invariant checks for the fuzz targets. A broken invariant aborts, so
// libFuzzer records the input as a crash and the corpus replay fails.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace sash::fuzz {

[[noreturn]] inline void check_failed(const char* condition, const char* file, int line, std::string_view detail) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
  if (!detail.empty()) std::fprintf(stderr, "  %.*s\n", static_cast<int>(detail.size()), detail.data());
  std::abort();
}

}  // namespace sash::fuzz

// FUZZ_CHECK(condition) or FUZZ_CHECK(condition, text that explains the failure)
#define FUZZ_CHECK(condition, ...)                                                           \
  do {                                                                                       \
    if (!(condition)) ::sash::fuzz::check_failed(#condition, __FILE__, __LINE__, std::string(__VA_ARGS__)); \
  } while (0)
