// The language the engine is given, from the user's locale name.
#include <gtest/gtest.h>

#include "sash/browser/language_tag.hpp"

namespace sash {
namespace {

TEST(LanguageTag, FromLocaleNames) {
  EXPECT_EQ(language_tag("en_US.UTF-8"), "en-US");
  EXPECT_EQ(language_tag("de_AT.UTF-8@euro"), "de-AT");
  EXPECT_EQ(language_tag("fr"), "fr");
  EXPECT_EQ(language_tag("C"), std::nullopt);
  EXPECT_EQ(language_tag("POSIX"), std::nullopt);
  EXPECT_EQ(language_tag(""), std::nullopt);
  EXPECT_EQ(language_tag("x\"y"), std::nullopt);
  EXPECT_EQ(language_tag(std::string(40, 'a')), std::nullopt);
}

}  // namespace
}  // namespace sash
