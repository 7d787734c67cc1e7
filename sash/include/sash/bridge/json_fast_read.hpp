// The quick reader behind parse_json: well-formed JSON text read in one pass
// with plain runs of a string copied whole. It declines (returns nothing) on
// anything it is not sure of (every error, a nesting limit reached, a number
// out of range), and parse_json then asks the full parser, which has the
// located error messages. Where it answers, the value equals the full parser's.
#pragma once

#include <optional>
#include <string_view>

#include "sash/call.hpp"

namespace sash::bridge {

std::optional<Json> read_json_fast(std::string_view text, std::size_t max_depth);

}  // namespace sash::bridge
