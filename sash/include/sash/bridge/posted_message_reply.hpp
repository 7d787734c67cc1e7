// Replies to calls that came by message: what the page's reply function is
// given, and the script that gives it where the host evaluates scripts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sash/call.hpp"

namespace sash::bridge {

// JSON longer than this that is an object or array is handed to the page's
// JSON.parse as a string: parsing JSON is much faster for the engine than
// compiling the same text as a script literal.
inline constexpr std::size_t kJsonParseThreshold = 10240;
// ... unless the JSON.parse form would reach this many characters, more than
// the engine allows in one string.
inline constexpr std::size_t kMaxJsonParseForm = (std::size_t{1} << 30) - 2;

// A reply as the page's reply function (kReplyFunction) takes it: the
// identifier of the callback it goes to (`callback` for a success, `error` for
// an error) and the value as JSON text, a byte result as an array of its numbers.
struct PageReply {
  std::uint32_t id = 0;
  std::string json;
};
PageReply page_reply(Reply reply, std::uint32_t callback, std::uint32_t error);

// The script that hands the reply's value to the page's callback "_" + id
// through the page's kReplyFunction. When the callback is gone (the page was
// reloaded while the call ran), or the document has no bridge, it writes a
// console warning.
std::string reply_script(const PageReply& reply);

// The JavaScript expression for a JSON text: the text itself, or JSON.parse of
// a single-quoted literal holding it (see the constants above).
std::string json_value_expression(std::string_view json, std::size_t threshold = kJsonParseThreshold,
                                  std::size_t max_form = kMaxJsonParseForm);

}  // namespace sash::bridge
