/*
 * Checks the Z85 codec in both directions with fixed vectors, seeded random round trips and
 * refused input. Both functions answer with a value that can be empty: a wrong length, a character
 * outside the alphabet or a group too large for four bytes yields no result, while empty input
 * yields an empty result.
 */
#include <gtest/gtest.h>

#include <random>

#include "sash/util/z85.hpp"

namespace sash {
namespace {

using namespace std::string_view_literals;
using Bytes = std::vector<std::uint8_t>;

TEST(Z85, EncodesTheReferenceVector) {
  const Bytes bytes{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(bytes), "HelloWorld");
  EXPECT_EQ(z85_decode("HelloWorld"), bytes);
}

TEST(Z85, EncodesTheExtremeGroups) {
  // All-zero and all-one groups use the first and near-last digits: they catch
  // an off-by-one in the alphabet or in the digit order.
  EXPECT_EQ(z85_encode(Bytes{0, 0, 0, 0}), "00000");
  // 2^32 - 1 has the base-85 digits 82, 23, 54, 12, 0, most significant first, which the alphabet
  // writes as "%nSc0".
  EXPECT_EQ(z85_encode(Bytes{0xFF, 0xFF, 0xFF, 0xFF}), "%nSc0");
  EXPECT_EQ(z85_decode("%nSc0"), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(z85_encode(Bytes{}), "");
  EXPECT_EQ(z85_decode(""), Bytes{});
}

TEST(Z85, RoundTripsRandomBytes) {
  std::mt19937 rng(85);
  for (std::size_t size : {4u, 16u, 64u, 1024u}) {
    Bytes bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    const auto text = z85_encode(bytes);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), size / 4 * 5);
    EXPECT_EQ(z85_decode(*text), bytes);
  }
}

TEST(Z85, SixteenBytesMakeTwentyCharacters) {
  const auto text = z85_encode(Bytes(16, 0xA5));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), 20u);
}

TEST(Z85, RefusesLengthsThatAreNotWholeGroups) {
  for (std::size_t size : {1u, 2u, 3u, 5u, 7u}) EXPECT_FALSE(z85_encode(Bytes(size))) << size;
  for (std::string_view text : {"0"sv, "0000"sv, "000000"sv, "HelloWorl"sv})
    EXPECT_FALSE(z85_decode(text)) << text;
}

TEST(Z85, RefusesCharactersOutsideTheAlphabet) {
  // The sv suffix on the last entry keeps its embedded NUL. Built from a plain pointer, the view
  // would stop at "Hell" and be refused for its length instead.
  const std::string_view bad[] = {
      "Hello World", "Hell\"World", "Hello,orld",    "Hell~World",    "Hell\\World",
      "Hell'World",  "Hell;World",  "Hell_World",    "Hell`World",    "Hell|World",
      "Hell\x80World", "Hell\0World"sv,
  };
  for (std::string_view text : bad) EXPECT_FALSE(z85_decode(text)) << text;
}

TEST(Z85, RefusesGroupsAboveFourBytes) {
  // "%nSc0" is 2^32 - 1; the next value and the largest group do not fit.
  EXPECT_FALSE(z85_decode("%nSc1"));
  // 85^5 - 1 is 4437053124, above the 4294967295 that four bytes can hold.
  EXPECT_FALSE(z85_decode("#####"));
  // A valid first group does not rescue the text: there is no partial result.
  EXPECT_FALSE(z85_decode("00000#####"));
}

}  // namespace
}  // namespace sash
