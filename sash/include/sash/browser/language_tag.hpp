// The user's language as the web engine wants it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sash {

// "de_AT.UTF-8@euro" -> "de-AT"; "C" and "POSIX" (no language chosen) -> nothing.
// Tags longer than 32 characters are refused, as the engine's language field is.
std::optional<std::string> language_tag(std::string_view locale);

}  // namespace sash
