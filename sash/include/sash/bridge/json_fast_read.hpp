// The quick reader behind parse_json: well-formed JSON text read in one pass
// with plain runs of a string copied whole. It declines (returns nothing) on
// anything it is not sure of (every error, a nesting limit reached, a number
// out of range), and parse_json then asks the full parser, which has the
// located error messages. Where it answers, the value equals the full parser's.
//
// It stays because it is faster than the full parser's own fast path, the
// SAX interface, on every text the core benchmark reads (JsonRead: 134 against
// 331 ns a small call, 0.5 against 11.6 ms a 3 MB name, 6.6 against 9.4 ms for
// 10,000 records). simdjson reads faster still, but Debian has it for Linux
// only, and the core builds for Windows too.
#pragma once

#include <optional>
#include <string_view>

#include "sash/call.hpp"

namespace sash::bridge {

std::optional<Json> read_json_fast(std::string_view text, std::size_t max_depth);

}  // namespace sash::bridge
