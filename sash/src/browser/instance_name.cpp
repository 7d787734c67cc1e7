#include "sash/browser/instance_name.hpp"

#include <cstdint>
#include <cstdio>

namespace sash {
namespace {

constexpr std::size_t kMaxBusName = 255;

// 64-bit FNV-1a: fixed for good, since copies of different versions must
// agree on the name; not a secret, the folder's lock guards the data itself.
std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace

std::string instance_bus_name(const std::string& identifier, const std::optional<std::filesystem::path>& profile) {
  if (!profile || profile->empty()) return identifier;
  char element[20];
  std::snprintf(element, sizeof element, ".p%016llx", static_cast<unsigned long long>(fnv1a(profile->string())));
  std::string name = identifier + element;
  return name.size() <= kMaxBusName ? name : identifier;
}

}  // namespace sash
