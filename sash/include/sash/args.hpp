// Argument extraction for native commands: each command declares its
// arguments once, by key, and gets the exact error texts pages rely on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sash/call.hpp"
#include "sash/result.hpp"

namespace sash {

// A required text argument. `expected` is what the wrong-type message names.
Result<std::string> required_string(const CallRecord& call, std::string_view command,
                                    std::string_view key, std::string_view expected = "a string");

// An optional text argument: absent or null give nothing.
Result<std::optional<std::string>> optional_string(const CallRecord& call, std::string_view command,
                                                   std::string_view key,
                                                   std::string_view expected = "a string");

}  // namespace sash
