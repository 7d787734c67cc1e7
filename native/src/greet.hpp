// Vornaset's own command, and the command table that holds it.
#pragma once

#include <string>
#include <string_view>

#include "sash/plugin.hpp"

namespace vornaset {

// The native side's language, as the greeting names it.
inline constexpr std::string_view native_language = "C++";

// "Hello, <name>! You've been greeted from C++!", with the name as given.
std::string greeting(std::string_view name);

// greet: one text argument `name`; answers before it returns and cannot fail
// once the argument is there.
void greet(sash::Invocation& invocation, const sash::Resolver& resolver);

// The application's command table; it recognises "greet" only.
bool command_table(sash::Invocation& invocation, const sash::Resolver& resolver);

}  // namespace vornaset
