// The framework's own version, as pages read it through the app area.
#pragma once

#include <string_view>

namespace sash {

inline constexpr std::string_view framework_version = "0.1.0";

}  // namespace sash
