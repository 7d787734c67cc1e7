// Reading compiled Windows resource files (.res), as the resource compiler
// writes them, so the build's output can be checked figure by figure.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sash/result.hpp"

namespace sash::testing::res {

// A resource type, name or language key: a number, or a UTF-16 name.
struct Id {
  std::optional<std::uint16_t> number;
  std::u16string name;
  friend bool operator==(const Id&, const Id&) = default;
};

inline Id number(std::uint16_t n) { return Id{n, {}}; }

struct Resource {
  Id type, name;
  std::uint32_t data_version = 0;
  std::uint16_t memory_flags = 0, language = 0;
  std::uint32_t version = 0, characteristics = 0;
  std::vector<std::uint8_t> data;
};

// Standard resource type numbers.
constexpr std::uint16_t kIcon = 3, kGroupIcon = 14, kVersion = 16, kManifest = 24;

// Every resource in file order, without the empty entry that opens a 32-bit
// resource file.
Result<std::vector<Resource>> read_res(std::span<const std::uint8_t> file);

// For messages: "14", or the name in ASCII with other characters as '?'.
std::string describe(const Id& id);

}  // namespace sash::testing::res
