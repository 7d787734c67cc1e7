/*
 * Checks that media_type_essence gives the type and subtype in lower case, without outer blanks or
 * parameters, and gives nothing when the text is malformed.
 */
#include <gtest/gtest.h>

#include "sash/bridge/media_type.hpp"

namespace sash::bridge {
namespace {

// Parameters are dropped, and empty ones as in `a/b;;c=d` are let through. A quoted value may hold
// an escaped quote or a semicolon without ending there.
TEST(MediaTypeEssence, ReadsValidMediaTypes) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"application/json", "application/json"},
      {"Application/JSON", "application/json"},
      {"  application/octet-stream\t", "application/octet-stream"},
      {"text/plain;charset=UTF-8", "text/plain"},
      {"text/plain ; charset=\"utf-8\" ;format=flowed", "text/plain"},
      {"a/b;", "a/b"},
      {"a/b;;c=d", "a/b"},
      {"a/b; c=\"q\\\"uoted; x\"", "a/b"},
      {"application/vnd.api+json", "application/vnd.api+json"},
  };
  for (const auto& [text, essence] : cases) {
    const auto parsed = media_type_essence(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(*parsed, essence) << text;
  }
}

// Parameters are still checked: `a/b; c=` is refused although its essence could be read.
TEST(MediaTypeEssence, RefusesInvalidOnes) {
  for (std::string_view text : {"", "json", "/json", "application/", "application /json", "a/b/c", "a/b c",
                                "a/b; c", "a/b; c=", "a/b; =d", "a/b; c=\"open", "a/b, c/d", "a(b)/c",
                                "a/b; c=d e", "t\xC3\xA9xt/plain"}) {
    EXPECT_FALSE(media_type_essence(text)) << text;
  }
}

}  // namespace
}  // namespace sash::bridge
