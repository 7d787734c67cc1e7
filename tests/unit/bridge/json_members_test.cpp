/*
 * Checks that json_object_members splits the text of a JSON object into key and value texts, kept
 * verbatim and in order. One test runs a table through members_of, which turns the result into
 * owned strings that compare directly. The other parses the split pieces with parse_json, puts
 * them back together and compares them with the whole text parsed in one go.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sash/bridge/json_members.hpp"
#include "sash/bridge/json_parse.hpp"

namespace sash::bridge {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// No value means the text was refused, while an empty list means an object without members, so ""
// and "{}" stay distinct in the table. The strings are copied out, so the result stands on its
// own.
std::optional<Pairs> members_of(std::string_view text) {
  auto members = json_object_members(text);
  if (!members) return std::nullopt;
  Pairs out;
  for (const auto& member : *members) out.emplace_back(member.key, member.value);
  return out;
}

TEST(JsonObjectMembers, FindsEachMembersTextWithoutReadingIt) {
  // 300 opening and 300 closing brackets with nothing between them, expected back as one value of
  // 600 characters.
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  const std::pair<std::string, std::optional<Pairs>> cases[] = {
      {"{}", Pairs{}},
      {" { } ", Pairs{}},
      {R"({"a":1})", Pairs{{R"("a")", "1"}}},
      {" {\n\"a\" : [1, {\"b\": \"}]\"}] ,\t\"c\":\"x\\\"y\" } ",
       Pairs{{R"("a")", R"([1, {"b": "}]"}])"}, {R"("c")", R"("x\"y")"}}},
      {R"({"a":true,"b":null,"c":-1.5e3,"a":"again"})",
       Pairs{{R"("a")", "true"}, {R"("b")", "null"}, {R"("c")", "-1.5e3"}, {R"("a")", R"("again")"}}},
      // Nested past any parser's limit, and what the parser refuses inside a
      // key or a value: found all the same.
      {R"({"d":)" + deep + "}", Pairs{{R"("d")", deep}}},
      {R"({"\ud800":"\ud800","e":tru})", Pairs{{R"("\ud800")", R"("\ud800")"}, {R"("e")", "tru"}}},
      // Not an object of members.
      {"", std::nullopt},
      {"[1]", std::nullopt},
      {R"({"a":1,})", std::nullopt},
      {R"({"a":1 "b":2})", std::nullopt},
      {R"({"a" 1})", std::nullopt},
      {R"({a:1})", std::nullopt},
      {R"({"a":})", std::nullopt},
      {R"({"a":1 2})", std::nullopt},
      {R"({"a":[1})", std::nullopt},
      {R"({"a":[1,}})", std::nullopt},
      {R"({"a":"open})", std::nullopt},
      {R"({"a":1}x)", std::nullopt},
      {R"({"a":1}{})", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(members_of(text), expected) << text;
}

// Where the whole text parses, the members read one by one are the whole.
TEST(JsonObjectMembers, AgreeWithTheParserOnWhatItReads) {
  const char* texts[] = {
      R"({"cmd":"greet","callback":1,"error":2,"payload":{"name":"Ada","list":[1,[2,{"x":"]"}]]},"invokeKey":"k"})",
      " {\"\\u0063md\" : \"x\" , \"n\":\n0}",
      R"({"s":"a\\\"b","t":"\\"})",
  };
  for (const char* text : texts) {
    const auto whole = parse_json(text);
    ASSERT_TRUE(whole) << text;
    const auto members = json_object_members(text);
    ASSERT_TRUE(members) << text;
    Json rebuilt = Json::object();
    for (const auto& member : *members) {
      const auto key = parse_json(member.key), value = parse_json(member.value);
      ASSERT_TRUE(key && value) << text;
      rebuilt[key->get<std::string>()] = *value;
    }
    EXPECT_EQ(rebuilt, *whole) << text;
  }
}

}  // namespace
}  // namespace sash::bridge
