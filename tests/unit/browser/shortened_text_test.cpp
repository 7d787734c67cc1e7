// What a question shows of a page's text: short text whole, long text cut in
// the middle, never inside a character.
#include <gtest/gtest.h>

#include "sash/browser/shortened_text.hpp"

namespace sash {
namespace {

TEST(ShortenInMiddle, Table) {
  struct Case {
    std::string text;
    std::size_t most;
    std::string expected;
  } cases[] = {
      {"", 5, ""},
      {"abcde", 5, "abcde"},
      {"abcdef", 5, "ab\u2026ef"},
      {"abcdefg", 6, "abc\u2026fg"},  // the odd one goes to the front
      {"abcdef", 1, "\u2026"},
      {"abcdef", 2, "a\u2026"},
      {"abcdef", 0, ""},
      // Characters, not bytes: five of them fit in five, though they take 12 bytes.
      {"\u00e9\u00e9\u20ac\u20ac\U0001F600", 5, "\u00e9\u00e9\u20ac\u20ac\U0001F600"},
      {"\u00e9\u00e9\u20ac\u20ac\U0001F600\U0001F600", 5, "\u00e9\u00e9\u2026\U0001F600\U0001F600"},
      {"a\u20acbcdefgh\u20ac", 5, "a\u20ac\u2026h\u20ac"},
      // Bytes that are not UTF-8 are kept as they are: a stray continuation
      // byte stays with the character before it, any other counts as one.
      {"a\x80\x80" "bcdef", 3, "a\x80\x80\u2026f"},
      {"\x80\x80\x80", 1, "\x80\x80\x80"},
      {std::string("\xff\xfe\xfd\xfc\xfb", 5), 3, "\xff\u2026\xfb"},
  };
  for (const auto& c : cases) EXPECT_EQ(shorten_in_middle(c.text, c.most), c.expected) << c.text << " " << c.most;
}

TEST(ShortenInMiddle, AnAddressOfMegabytesKeepsItsSchemeAndItsEnd) {
  const std::string address = "zoommtg://zoom.us/join?confno=" + std::string(2 << 20, '9') + "&pwd=end";
  const std::string shown = shorten_in_middle(address, kShownAddressCharacters);
  EXPECT_EQ(shown.size(), kShownAddressCharacters - 1 + std::string_view("\u2026").size());
  EXPECT_EQ(shown.rfind("zoommtg://zoom.us/join?confno=999", 0), 0u) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 12), "9999&pwd=end") << shown;
  EXPECT_NE(shown.find("\u2026"), std::string::npos);
}

}  // namespace
}  // namespace sash
