/*
 * Checks that skip_plain_json returns the first byte that is not plain, or the end when there is
 * none. The first test holds it against plain_json_byte for all 256 values; the second uses
 * literal characters, so a mistake shared by both functions still shows.
 */
#include <gtest/gtest.h>

#include <string>

#include "sash/util/json_plain.hpp"

namespace sash {
namespace {

// Every byte value, at every place in and around the blocks the scan takes at
// once, stops it exactly where a byte-by-byte reading would.
TEST(SkipPlainJson, StopsAtTheFirstByteThatIsNotPlainWhereverItIs) {
  for (int value = 0; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    // Mostly places at or beside multiples of 8, 16, 64 and 128; 200 is the text's last byte.
    for (std::size_t at : {0u, 1u, 7u, 8u, 15u, 16u, 17u, 31u, 63u, 64u, 65u, 127u, 128u, 129u, 200u}) {
      std::string text(201, 'a');
      text[at] = byte;
      const char* stop = skip_plain_json(text.data(), text.data() + text.size());
      const std::size_t expected = plain_json_byte(static_cast<unsigned char>(byte)) ? text.size() : at;
      ASSERT_EQ(static_cast<std::size_t>(stop - text.data()), expected) << "byte " << value << " at " << at;
    }
  }
}

TEST(SkipPlainJson, PlainBytesAreThePrintableAsciiOtherThanQuoteAndBackslash) {
  std::string plain;
  // The range takes in 0x7F, so DEL counts as plain: 96 values less two leave 94 bytes.
  for (int value = 0x20; value < 0x80; ++value)
    if (value != '"' && value != '\\') plain += static_cast<char>(value);
  EXPECT_EQ(skip_plain_json(plain.data(), plain.data() + plain.size()), plain.data() + plain.size());
  for (const char special : {'"', '\\', '\x1f', '\x80', '\xff', '\t', '\0'}) {
    const std::string text = std::string(70, 'x') + special + "yy";
    EXPECT_EQ(skip_plain_json(text.data(), text.data() + text.size()), text.data() + 70);
  }
}

TEST(SkipPlainJson, AnEmptyOrShortTextEndsAtItsEnd) {
  const std::string text = "abc";
  EXPECT_EQ(skip_plain_json(text.data(), text.data()), text.data());
  EXPECT_EQ(skip_plain_json(text.data(), text.data() + 3), text.data() + 3);
}

}  // namespace
}  // namespace sash
