// The name a running copy of a program is known by on the session bus.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace sash {

// One copy runs per profile folder, not per program: the application
// identifier with an element drawn from the folder's path ("p" and 16 hex
// digits), so copies on two folders run side by side while a second launch
// on the same folder finds the first. The same folder gives the same name in
// every run and every version. Without a folder, or when the element would
// make the name longer than the bus allows, the identifier alone.
std::string instance_bus_name(const std::string& identifier, const std::optional<std::filesystem::path>& profile);

}  // namespace sash
