// Reading the headers and the resource tree of a 64-bit Windows executable,
// to check what the linker wrote.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "res_file.hpp"
#include "sash/result.hpp"

namespace sash::testing::pe {

struct LinkedResource {
  res::Id type, name;
  std::uint16_t language = 0;
  std::vector<std::uint8_t> data;
};

struct Image {
  std::uint16_t machine = 0, characteristics = 0;
  std::uint16_t magic = 0;  // 0x20B: PE32+
  std::uint16_t major_subsystem_version = 0, minor_subsystem_version = 0;
  std::uint16_t subsystem = 0, dll_characteristics = 0;
  std::vector<LinkedResource> resources;  // type, name, language order
};

// Header flags and subsystem numbers the checks look for.
constexpr std::uint16_t kMachineAmd64 = 0x8664, kPe32Plus = 0x20B, kSubsystemGui = 2;
constexpr std::uint16_t kExecutableImage = 0x0002, kLargeAddressAware = 0x0020;
constexpr std::uint16_t kHighEntropyVa = 0x0020, kDynamicBase = 0x0040, kNxCompat = 0x0100,
                        kTerminalServerAware = 0x8000;

Result<Image> read_image(std::span<const std::uint8_t> file);

}  // namespace sash::testing::pe
