#include <gtest/gtest.h>

#include "sash/acl/glob.hpp"

namespace {

struct Case {
  const char* pattern;
  const char* text;
  bool matches;
};

class GlobTest : public testing::TestWithParam<Case> {};

TEST_P(GlobTest, MatchesWholeText) {
  const Case& c = GetParam();
  EXPECT_EQ(sash::glob_match(c.pattern, c.text), c.matches) << c.pattern << " vs " << c.text;
  EXPECT_EQ(sash::Glob(c.pattern).matches(c.text), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlobTest,
    testing::Values(
        // Plain labels: exact, whole text, case-sensitive.
        Case{"main", "main", true}, Case{"main", "Main", false}, Case{"main", "MAIN", false},
        Case{"main", "main2", false}, Case{"main", "amain", false}, Case{"main", "mai", false},
        Case{"main", "", false}, Case{"", "", true}, Case{"", "a", false},
        // "*" takes any run, "/" included, and may take nothing.
        Case{"*", "", true}, Case{"*", "a/b/c", true}, Case{"http://*", "http://x.test/a/b?q#f", true},
        Case{"http://*", "https://x.test/", false}, Case{"mailto:*", "mailto:", true},
        Case{"https://*", "HTTPS://x", false}, Case{"a*b", "ab", true}, Case{"a*b", "axxb", true},
        Case{"a*b", "axxbc", false}, Case{"a*b*c", "abbbcbc", true}, Case{"a*b*c", "abcb", false},
        Case{"*a", "bbba", true}, Case{"**", "x", true}, Case{"*.*", "name", false},
        Case{"*x*x*x*x*y", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", false},
        // "?" is one character, never none, and one code point for UTF-8 text.
        Case{"ma?n", "main", true}, Case{"ma?n", "man", false}, Case{"?", "/", true},
        Case{"?", "\xC3\xA9", true}, Case{"??", "\xC3\xA9", false}, Case{"?", "\xE2\x82\xAC", true},
        Case{"?", "\xFF", true},  // a stray byte is one character too
        // ... and never the code point of the same number: a lone 0xC3 is not "\u00C3".
        Case{"\xC3", "\xC3\x83", false}, Case{"\xC3\x83", "\xC3", false}, Case{"\xC3", "\xC3", true},
        Case{"[\xC3]", "\xC3\x83", false}, Case{"[!\xC3]", "\xC3\x83", true},
        // Sets, ranges and negation.
        Case{"[mw]ain", "main", true}, Case{"[mw]ain", "wain", true}, Case{"[mw]ain", "Main", false},
        Case{"win[0-9]", "win7", true}, Case{"win[0-9]", "winx", false}, Case{"[!a]", "b", true},
        Case{"[!a]", "a", false}, Case{"[!a-c]x", "dx", true}, Case{"[!a-c]x", "bx", false},
        Case{"[]]", "]", true}, Case{"[!]]", "a", true}, Case{"[!]]", "]", false},
        Case{"[a-]", "-", true}, Case{"[-a]", "-", true}, Case{"[\xC3\xA9]", "\xC3\xA9", true},
        Case{"[^a]", "^", true},  // only "!" negates
        // Both ends of a range belong to it, negated or not: a negated range in a
        // deny list that lost an end point would fail open for exactly that character.
        Case{"[a-z]", "a", true}, Case{"[a-z]", "z", true}, Case{"[a-z]", "`", false}, Case{"[a-z]", "{", false},
        Case{"[!a-c]", "a", false}, Case{"[!a-c]", "c", false}, Case{"[!a-c]", "d", true},
        Case{"[!a-c]", "`", true}, Case{"[0-9a-f]", "f", true}, Case{"[0-9a-f]", "9", true},
        Case{"[0-9a-f]", "g", false}, Case{"[!0-9a-f]", "0", false}, Case{"[!0-9a-f]", "f", false},
        Case{"[a-a]", "a", true}, Case{"[!a-a]", "a", false}, Case{"[z-a]", "m", false},
        Case{"[\\a-\\c]", "c", true}, Case{"[!\\a-\\c]", "c", false},
        Case{"[\xC3\xA0-\xC3\xBC]", "\xC3\xBC", true}, Case{"[!\xC3\xA0-\xC3\xBC]", "\xC3\xA0", false},
        Case{"[!\xC3\xA0-\xC3\xBC]", "\xC3\xBD", true},
        // A "[" without its "]" and a trailing "\" stand for themselves.
        Case{"[ab", "[ab", true}, Case{"[ab", "a", false}, Case{"a\\", "a\\", true},
        // Escapes make wildcards literal.
        Case{"\\*", "*", true}, Case{"\\*", "x", false}, Case{"\\?", "?", true}, Case{"\\[a]", "[a]", true},
        Case{"[\\]]", "]", true}));

}  // namespace
