/*
 * Pins what parse_json returns: the value for valid text, and for anything else one exact message
 * with its line and column. Columns count from 1, restart after a line break, and point one past
 * the last character when the text ends too early. The last test covers the nesting limit, for
 * which brackets inside strings don't count.
 */
#include <gtest/gtest.h>

#include "sash/bridge/json_parse.hpp"

namespace sash::bridge {
namespace {

// A repeated key keeps its last value, so the array under the first "a" is gone from the result.
// An empty key and blanks around the value are allowed.
TEST(ParseJson, ReadsValidText) {
  const auto value = parse_json(R"( {"a":[1,-2,2.5,true,null,"\u00e9\ud83d\ude00"],"a":"last","":{}} )");
  ASSERT_TRUE(value) << value.error();
  EXPECT_EQ(*value, Json({{"a", "last"}, {"", Json::object()}}));
  // The array lost to the repeated key above is read here on its own, so that its items are
  // compared as well.
  EXPECT_EQ(*parse_json("[1,-2,2.5,true,null,\"\\u00e9\"]"),
            Json::array({1, -2, 2.5, true, nullptr, "\xC3\xA9"}));
  EXPECT_EQ(*parse_json("\"x\""), Json("x"));
  // This is 2^64 - 1, the largest unsigned 64-bit integer.
  EXPECT_EQ(*parse_json("18446744073709551615"), Json(18446744073709551615u));
}

TEST(ParseJson, NamesEachSyntaxErrorAndWhereItIs) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "EOF while parsing a value at line 1 column 1"},
      {"   ", "EOF while parsing a value at line 1 column 4"},
      {"tru", "expected value at line 1 column 4"},
      {"x", "expected value at line 1 column 1"},
      {"[1,]", "expected value at line 1 column 4"},
      {"[1", "EOF while parsing a list at line 1 column 3"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{", "EOF while parsing an object at line 1 column 2"},
      {"{\"a\"", "EOF while parsing an object at line 1 column 5"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 7"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 10"},  // the end of the token
      {"1 2", "trailing characters at line 1 column 3"},
      {"[1]]", "trailing characters at line 1 column 4"},
      {"\"abc", "EOF while parsing a string at line 1 column 5"},
      {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"\\q\"", "invalid escape at line 1 column 3"},
      {"\"\\u12\"", "invalid escape at line 1 column 6"},
      {"\"\\ud800\"", "lone surrogate in hex escape at line 1 column 8"},
      {"\"\xFF\"", "invalid unicode code point at line 1 column 2"},
      {"-", "invalid number at line 1 column 2"},
      {"1.", "invalid number at line 1 column 3"},
      {"01", "trailing characters at line 1 column 2"},
      {"{\n  \"a\": [\n    1,\n    x\n  ]\n}", "expected value at line 4 column 5"},
      {"[\n", "EOF while parsing a value at line 2 column 1"},
      {"/* c */ 1", "expected value at line 1 column 1"},
  };
  for (const auto& [text, error] : cases) {
    const auto value = parse_json(text);
    ASSERT_FALSE(value) << text;
    EXPECT_EQ(value.error(), error) << text;
  }
}

TEST(ParseJson, KeepsAnUnterminatedStringOutOfTheMessage) {
  // One quote and 1,048,576 letters make 1,048,577 characters, so the end is at column 1,048,578.
  // Comparing the whole message proves that none of the text is echoed in it.
  const std::string text = "\"" + std::string(1 << 20, 'a');
  const auto value = parse_json(text);
  ASSERT_FALSE(value);
  EXPECT_EQ(value.error(), "EOF while parsing a string at line 1 column 1048578");
}

TEST(ParseJson, RefusesNestingBeyondTheLimit) {
  const auto nested = [](std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  };
  EXPECT_TRUE(parse_json(nested(kMaxJsonDepth)));
  const auto deep = parse_json(nested(kMaxJsonDepth + 1));
  ASSERT_FALSE(deep);
  // The first bracket beyond the limit is the 129th character, which puts the limit at 128 levels.
  EXPECT_EQ(deep.error(), "recursion limit exceeded at line 1 column 129");

  // Brackets inside strings do not count; objects do.
  std::string text = "{\"k\":\"[[[{\\\"\",\"v\":";
  // The outer object is already level one, so the loop starts at 1 and ends with exactly
  // kMaxJsonDepth objects open. The `[` added next goes one over, at column `text.size() + 1`;
  // counting the brackets in the string would report an earlier column.
  for (std::size_t i = 1; i < kMaxJsonDepth; ++i) text += "{\"a\":";
  const auto mixed = parse_json(text + "[]");
  ASSERT_FALSE(mixed);
  EXPECT_EQ(mixed.error(), "recursion limit exceeded at line 1 column " + std::to_string(text.size() + 1));

  // A million levels must neither crash nor take long.
  EXPECT_FALSE(parse_json(nested(1'000'000)));
}

}  // namespace
}  // namespace sash::bridge
