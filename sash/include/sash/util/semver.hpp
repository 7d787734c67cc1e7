// Semantic versions (semver.org 2.0.0): parse, print, compare.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sash/result.hpp"

namespace sash {

struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre;    // dot-separated pre-release identifiers
  std::vector<std::string> build;  // dot-separated build metadata identifiers

  static Result<SemVer> parse(std::string_view text);
  std::string to_string() const;
  // Precedence as the standard defines it; build metadata is ignored.
  friend int compare(const SemVer& a, const SemVer& b);
  friend bool operator==(const SemVer&, const SemVer&) = default;
};

}  // namespace sash
