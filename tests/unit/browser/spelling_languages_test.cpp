// The dictionaries the spelling check is given for a user's locale.
#include <gtest/gtest.h>

#include "sash/browser/spelling_languages.hpp"

namespace sash {
namespace {

using Names = std::vector<std::string_view>;
using Languages = std::vector<std::string>;

TEST(SpellingLanguages, Table) {
  struct Case {
    Names names;
    Languages expected;
  } cases[] = {
      // What GLib lists for LANG=de_AT.UTF-8@euro.
      {{"de_AT.UTF-8@euro", "de_AT@euro", "de_AT.UTF-8", "de_AT", "de.UTF-8@euro", "de@euro", "de.UTF-8", "de", "C"},
       {"de_AT"}},
      {{"en_GB.UTF-8", "en_GB", "en", "C"}, {"en_GB"}},
      // LANGUAGE=fr:de gives two languages, each kept.
      {{"fr_FR", "fr", "de_DE", "de", "C"}, {"fr_FR", "de_DE"}},
      // A language with no country stands for itself.
      {{"pt", "C"}, {"pt"}},
      // No language chosen: English.
      {{"C"}, {"en_US"}},
      {{"POSIX", "C"}, {"en_US"}},
      {{}, {"en_US"}},
      // Names a dictionary cannot have are skipped.
      {{"../../x", "it_IT"}, {"it_IT"}},
  };
  for (const auto& c : cases) EXPECT_EQ(spelling_languages(c.names), c.expected) << testing::PrintToString(c.names);
}

}  // namespace
}  // namespace sash
