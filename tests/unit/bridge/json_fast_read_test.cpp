// The quick JSON reader and the quick string writer must give exactly what the
// full parser and writer give, and leave to them whatever they are unsure of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sash/bridge/json_fast_read.hpp"
#include "sash/bridge/json_parse.hpp"
#include "sash/util/json_text.hpp"

namespace sash::bridge {
namespace {

// Same value and same kinds of number, all the way down (== alone calls 1 and 1.0 equal).
void expect_same(const Json& a, const Json& b, std::string_view text) {
  ASSERT_EQ(a.type(), b.type()) << text;
  if (a.is_object()) {
    ASSERT_EQ(a.size(), b.size()) << text;
    for (auto it = a.begin(); it != a.end(); ++it) {
      ASSERT_TRUE(b.contains(it.key())) << text;
      expect_same(it.value(), b.at(it.key()), text);
    }
  } else if (a.is_array()) {
    ASSERT_EQ(a.size(), b.size()) << text;
    for (std::size_t i = 0; i < a.size(); ++i) expect_same(a[i], b[i], text);
  } else {
    EXPECT_EQ(a, b) << text;
  }
}

// The quick reader gives what the full parser gives, or refuses what it refuses.
void expect_agrees(std::string_view text) {
  const auto quick = read_json_fast(text, kMaxJsonDepth);
  const Json full = Json::parse(text, nullptr, false);
  if (full.is_discarded()) {
    EXPECT_FALSE(quick) << text;
  } else {
    ASSERT_TRUE(quick) << text;
    expect_same(*quick, full, text);
  }
}

TEST(ReadJsonFast, AgreesWithTheFullParser) {
  const std::string_view texts[] = {
      R"({"name":"Ada"})",
      " \t\r\n{ \"a\" : [ 1 , -2 , 2.5 , true , false , null ] } \n",
      R"({"a":1,"a":"last","":{}})",
      R"(["\"\\\/\b\f\n\r\t","\u00e9\ud83d\ude00","\u0041\u0000"])",
      "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xED\x9F\xBF \xEF\xBF\xBF \xF4\x8F\xBF\xBF\"",
      "[0,-0,-0.0,1e5,1E-5,2.5e+3,9007199254740993,18446744073709551615,-9223372036854775808]",
      "\x7F",  // not JSON at all: both must refuse (checked below)
      "[[],{},[{}],\"\"]",
  };
  for (const std::string_view text : texts) expect_agrees(text);
}

TEST(ReadJsonFast, DeclinesWhatItCannotVouchFor) {
  const std::string_view texts[] = {
      "", " ", "tru", "nul", "[1,]", "[1", "{\"a\":1,}", "{1:2}", "{\"a\" 1}", "1 2", "01", "-", "1.", ".5",
      "1e", "+1", "\"abc", "\"a\nb\"", "\"\\q\"", "\"\\u12\"", "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"",
      "\"\xFF\"", "\"\xC0\x80\"", "\"\xC1\xBF\"", "\"\xE0\x80\x80\"", "\"\xED\xA0\x80\"", "\"\xF0\x80\x80\x80\"",
      "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"", "\"\xC3\"", "\"\xE2\x82\"", "\xEF\xBB\xBF{}",
      "1e400", "-1e400", "NaN", "Infinity",
      // Integers wider than 64 bits: the full parser keeps the text as written.
      "18446744073709551616", "-9223372036854775809", "[1,123456789012345678901234567890]",
  };
  for (const std::string_view text : texts) EXPECT_FALSE(read_json_fast(text, kMaxJsonDepth)) << text;
}

TEST(ReadJsonFast, StopsAtTheSameDepthAsTheFullParser) {
  const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(read_json_fast(nested(kMaxJsonDepth), kMaxJsonDepth));
  EXPECT_FALSE(read_json_fast(nested(kMaxJsonDepth + 1), kMaxJsonDepth));
  EXPECT_TRUE(parse_json(nested(kMaxJsonDepth)));
  EXPECT_FALSE(parse_json(nested(kMaxJsonDepth + 1)));
}

TEST(ReadJsonFast, ReadsALongTextWhole) {
  const std::string name(3 << 20, 'n');
  const auto value = read_json_fast("{\"name\":\"" + name + "\\\"\"}", kMaxJsonDepth);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->at("name"), name + "\"");
}

TEST(ReadJsonFast, FindsEveryKindOfByteThatEndsAPlainRunWhereverItFalls) {
  // Plain bytes are skipped eight at a time: each kind of byte that is not
  // plain, at every place before, across and after such a step.
  const std::string_view breaks[] = {"\\\"", "\\n", "\xC3\xA9", "\xE2\x82\xAC", "\x1F", "\x7F\"x", "\xFF", "\x80"};
  for (const std::string_view inner : breaks) {
    for (std::size_t at = 0; at <= 19; ++at) {
      expect_agrees("[\"" + std::string(at, 'a') + std::string(inner) + std::string(19 - at, 'b') + "\"]");
    }
  }
}

TEST(AsciiJsonLiteral, WritesWhatTheGeneralWriterWrites) {
  std::string every_ascii;
  for (int c = 0; c < 0x80; ++c) every_ascii += static_cast<char>(c);
  const std::string texts[] = {"", "Ada", "Hello, Ada! You've been greeted from C++!", every_ascii,
                               std::string(1 << 16, 'x') + "\"\\"};
  for (const std::string& text : texts) {
    const auto literal = ascii_json_literal(text);
    ASSERT_TRUE(literal) << text;
    EXPECT_EQ(*literal, Json(text).dump(-1, ' ', false, Json::error_handler_t::replace));
    EXPECT_EQ(result_json_text(Json(text)), *literal);
  }
}

TEST(AsciiJsonLiteral, LeavesOtherTextToTheGeneralWriter) {
  EXPECT_FALSE(ascii_json_literal("caf\xC3\xA9"));
  EXPECT_FALSE(ascii_json_literal("\xFF"));
  // The general writer's answers, unchanged: UTF-8 kept, a broken byte replaced.
  EXPECT_EQ(result_json_text(Json("caf\xC3\xA9")), "\"caf\xC3\xA9\"");
  EXPECT_EQ(result_json_text(Json("a\xFF")), "\"a\xEF\xBF\xBD\"");
  EXPECT_EQ(result_json_text(Json::array({"a", 1})), "[\"a\",1]");
}

TEST(JsonStringLiteral, WritesWhatTheGeneralWriterWritesOfTheJoinedParts) {
  std::string every_byte;
  for (int c = 1; c < 0x100; ++c) every_byte += static_cast<char>(c);
  const std::string long_run(1 << 16, 'x');
  struct Case {
    const char* what;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"nothing", {}},
      {"empty parts", {"", ""}},
      {"greeting", {"Hello, ", "Ada", "! You've been greeted from ", "C++", "!"}},
      {"every escape", {"\"\\/\b\f\n\r\t", std::string("\0\x01\x1F\x7F", 4)}},
      {"long run then escape", {long_run, "\"", long_run + "\\"}},
      {"UTF-8 kept", {"caf\xC3\xA9 \xE2\x82\xAC ", "\xF0\x9F\x98\x80\n"}},
      {"broken UTF-8 replaced", {"a\xFF", "b\xC3"}},
      {"sequence split between parts", {"caf\xC3", "\xA9"}},
      {"every byte", {every_byte}},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& part : c.parts) joined += part;
    std::string literal;
    switch (c.parts.size()) {
      case 0: literal = json_string_literal({}); break;
      case 1: literal = json_string_literal({c.parts[0]}); break;
      case 2: literal = json_string_literal({c.parts[0], c.parts[1]}); break;
      case 3: literal = json_string_literal({c.parts[0], c.parts[1], c.parts[2]}); break;
      default: literal = json_string_literal({c.parts[0], c.parts[1], c.parts[2], c.parts[3], c.parts[4]});
    }
    EXPECT_EQ(literal, to_json_text(Json(joined))) << c.what;
  }
}

}  // namespace
}  // namespace sash::bridge
