// The members of a JSON object text, each as the text of its key and of its
// value, found without reading the values: a record whose whole text the
// parser refuses can still be read member by member, so that its call is
// known and each value is judged on its own, as the endpoint judges a body.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace sash::bridge {

struct JsonMember {
  std::string_view key;    // the key's string token, quotes included
  std::string_view value;  // the value's text, without the space around it
};

// The members in the order they are written. Nothing when the text is not an
// object of members: the brackets and quotes around the values must balance,
// and what lies between members must be JSON's own punctuation. What is inside
// a key or a value is not checked; parse each to know that.
std::optional<std::vector<JsonMember>> json_object_members(std::string_view text);

}  // namespace sash::bridge
