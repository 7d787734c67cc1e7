#include <gtest/gtest.h>

#include "sash/util/text.hpp"
#include "sash/util/utf8.hpp"

namespace sash {
namespace {

using namespace std::string_view_literals;

TEST(PercentDecode, DecodesOnlyWellFormedEscapes) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"abc", "abc"},
      {"%41%62c", "Abc"},
      {"%2f%2F", "//"},
      {"a%20b", "a b"},
      {"%", "%"},
      {"%4", "%4"},
      {"a%4", "a%4"},
      {"%%41", "%A"},
      {"%zz%4g", "%zz%4g"},
      {"%41%", "A%"},
      {"%E2%82%AC", "\xE2\x82\xAC"},
      {"%252F", "%2F"},  // one level only
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(percent_decode(in), out) << in;
  EXPECT_EQ(percent_decode("%00x"), std::string("\0x", 2));
}

TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubpart) {
  const std::string r = "\xEF\xBF\xBD";
  const std::pair<std::string_view, std::string> cases[] = {
      {"plain", "plain"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"a\x80z", "a" + r + "z"},
      {"\xC0\xAF", r + r},                 // overlong lead byte
      {"\xE0\x80\x80", r + r + r},         // overlong three-byte form
      {"\xED\xA0\x80", r + r + r},         // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r}, // above U+10FFFF
      {"\xE2\x82", r},                     // truncated at the end: one replacement
      {"\xE2\x82z", r + "z"},
      {"\xF0\x9F\x98", r},
      {"\xF0\x9F\x98z\xF0", r + "z" + r},
      {"\xFF\xFE", r + r},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(utf8_lossy(in), out) << in;
}

TEST(ReadUtf8, DecodesAtEveryBoundaryAndMeasuresWhatItRefuses) {
  struct Case {
    std::string_view bytes;
    std::uint32_t code;
    std::size_t length;
    bool valid;
  };
  const Case cases[] = {
      {"A", 0x41, 1, true},
      {"\0"sv, 0, 1, true},
      {"\xC2\x80", 0x80, 2, true},
      {"\xDF\xBF", 0x7FF, 2, true},
      {"\xE0\xA0\x80", 0x800, 3, true},
      {"\xED\x9F\xBF", 0xD7FF, 3, true},
      {"\xEE\x80\x80", 0xE000, 3, true},
      {"\xEF\xBF\xBFz", 0xFFFF, 3, true},
      {"\xF0\x90\x80\x80", 0x10000, 4, true},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
      {"\x80", 0, 1, false},              // a continuation byte alone
      {"\xC1\xBF", 0, 1, false},          // a lead of overlong forms only
      {"\xE0\x9F\xBF", 0, 1, false},      // overlong
      {"\xED\xA0\x80", 0, 1, false},      // a surrogate
      {"\xF0\x8F\xBF\xBF", 0, 1, false},  // overlong
      {"\xF4\x90\x80\x80", 0, 1, false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", 0, 1, false},
      {"\xE2\x82", 0, 2, false},          // cut short by the end
      {"\xF0\x9F\x98z", 0, 3, false},     // cut short by a byte that does not continue it
      {"\xC3\xC3\xA9", 0, 1, false},
  };
  for (const Case& c : cases) {
    const Utf8Sequence sequence = read_utf8(c.bytes);
    EXPECT_EQ(sequence.valid, c.valid) << c.bytes;
    EXPECT_EQ(sequence.length, c.length) << c.bytes;
    if (c.valid) EXPECT_EQ(sequence.code, c.code) << c.bytes;
  }
}

TEST(IsVisibleAscii, AcceptsPrintableAsciiAndTabOnly) {
  EXPECT_TRUE(is_visible_ascii(""));
  EXPECT_TRUE(is_visible_ascii("http://sash.localhost ~\t"));
  const std::string_view bad[] = {"a\nb", "a\rb", "\x7F", "\x1F", "caf\xC3\xA9", "a\0b"sv};
  for (std::string_view text : bad) EXPECT_FALSE(is_visible_ascii(text)) << text;
}

}  // namespace
}  // namespace sash
