// Arguments of the resource, image and menu commands that Args has no reader
// for: resource ids, counts and byte lists. Failures read like every other
// argument failure: "invalid args `{key}` for command `{command}`: ...".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sash/args.hpp"
#include "sash/bytes.hpp"

namespace sash {

Error argument_error(std::string_view command, std::string_view key, std::string_view reason);

// A whole number in [0, max], from a value already read.
Result<std::uint64_t> whole_number(const Json& value, std::string_view command, std::string_view key,
                                   std::uint64_t max);

// An argument that may be left out: null when absent.
Json optional_value(const CallRecord& call, std::string_view key);

// Required arguments.
Result<std::uint32_t> rid_argument(const CallRecord& call, std::string_view command, std::string_view key = "rid");
Result<std::uint64_t> count_argument(const CallRecord& call, std::string_view command, std::string_view key);
// A list of integers 0 to 255 (what the bridge makes of a Uint8Array or ArrayBuffer).
Result<Bytes> bytes_argument(const CallRecord& call, std::string_view command, std::string_view key);

}  // namespace sash
