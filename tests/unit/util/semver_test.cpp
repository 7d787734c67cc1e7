#include <gtest/gtest.h>

#include "sash/util/semver.hpp"

namespace sash {
namespace {

struct Valid {
  std::string_view text;
  std::uint64_t major, minor, patch;
  std::vector<std::string> pre, build;
};

TEST(SemVer, ParsesValidVersions) {
  const Valid cases[] = {
      {"0.1.0", 0, 1, 0, {}, {}},
      {"0.0.0", 0, 0, 0, {}, {}},
      {"1.2.3", 1, 2, 3, {}, {}},
      {"10.20.30", 10, 20, 30, {}, {}},
      {"1.0.0-alpha", 1, 0, 0, {"alpha"}, {}},
      {"1.0.0-alpha.1", 1, 0, 0, {"alpha", "1"}, {}},
      {"1.0.0-0.3.7", 1, 0, 0, {"0", "3", "7"}, {}},
      {"1.0.0-x.7.z.92", 1, 0, 0, {"x", "7", "z", "92"}, {}},
      {"1.0.0-x-y-z.--", 1, 0, 0, {"x-y-z", "--"}, {}},
      {"1.0.0-0a", 1, 0, 0, {"0a"}, {}},    // not numeric, so a leading zero is fine
      {"1.0.0--1", 1, 0, 0, {"-1"}, {}},
      {"1.0.0+20130313144700", 1, 0, 0, {}, {"20130313144700"}},
      {"1.0.0-beta+exp.sha.5114f85", 1, 0, 0, {"beta"}, {"exp", "sha", "5114f85"}},
      {"1.0.0+21AF26D3----117B344092BD", 1, 0, 0, {}, {"21AF26D3----117B344092BD"}},
      {"1.0.0+001", 1, 0, 0, {}, {"001"}},  // build identifiers may lead with zero
      {"1.0.0-rc.1+build.1-a", 1, 0, 0, {"rc", "1"}, {"build", "1-a"}},
      {"18446744073709551615.0.0", 18446744073709551615u, 0, 0, {}, {}},
      {"1.0.0-99999999999999999999999", 1, 0, 0, {"99999999999999999999999"}, {}},
  };
  for (const auto& c : cases) {
    const auto v = SemVer::parse(c.text);
    ASSERT_TRUE(v) << c.text << ": " << v.error();
    EXPECT_EQ(v->major, c.major) << c.text;
    EXPECT_EQ(v->minor, c.minor) << c.text;
    EXPECT_EQ(v->patch, c.patch) << c.text;
    EXPECT_EQ(v->pre, c.pre) << c.text;
    EXPECT_EQ(v->build, c.build) << c.text;
    EXPECT_EQ(v->to_string(), c.text);
  }
}

TEST(SemVer, RefusesInvalidTextsNamingTheProblem) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "empty version"},
      {"1", "missing minor version"},
      {"1.2", "missing patch version"},
      {"1.2.", "empty patch version"},
      {".2.3", "empty major version"},
      {"1..3", "empty minor version"},
      {"v1.2.3", "unexpected character 'v' in major version"},
      {"1.x.3", "unexpected character 'x' in minor version"},
      {"1.2.3.4", "unexpected character '.' in patch version"},
      {"1.2-beta", "unexpected character '-' in minor version"},
      {" 1.2.3", "unexpected character ' ' in major version"},
      {"1.2.3 ", "unexpected character ' ' in patch version"},
      {"1.2.\xC3\xA9", "unexpected byte 0xC3 in patch version"},
      {std::string_view("1.\0.3", 5), "unexpected byte 0x00 in minor version"},
      {"01.2.3", "leading zero in major version"},
      {"1.02.3", "leading zero in minor version"},
      {"1.2.00", "leading zero in patch version"},
      {"18446744073709551616.0.0", "major version does not fit in 64 bits"},
      {"0.99999999999999999999.0", "minor version does not fit in 64 bits"},
      {"1.2.3-", "empty pre-release identifier"},
      {"1.2.3-a..b", "empty pre-release identifier"},
      {"1.2.3-a.", "empty pre-release identifier"},
      {"1.2.3-+b", "empty pre-release identifier"},
      {"1.2.3-01", "leading zero in numeric pre-release identifier"},
      {"1.2.3-a.00", "leading zero in numeric pre-release identifier"},
      {"1.2.3-a_b", "unexpected character '_' in pre-release identifier"},
      {"1.2.3-alpha$", "unexpected character '$' in pre-release identifier"},
      {"1.2.3+", "empty build identifier"},
      {"1.2.3+a..b", "empty build identifier"},
      {"1.2.3+a+b", "unexpected character '+' in build identifier"},
      {"1.2.3+a b", "unexpected character ' ' in build identifier"},
  };
  for (const auto& [text, error] : cases) {
    const auto v = SemVer::parse(text);
    ASSERT_FALSE(v) << text;
    EXPECT_EQ(v.error(), error) << text;
  }
}

SemVer v(std::string_view text) {
  auto parsed = SemVer::parse(text);
  EXPECT_TRUE(parsed) << text;
  return parsed ? *parsed : SemVer{};
}

TEST(SemVer, OrdersByPrecedence) {
  // Each is lower than the next: the core numbers compare numerically, and the
  // pre-release rules follow the standard's own example chain.
  const std::string_view chain[] = {
      "0.9.99",        "1.0.0-0",      "1.0.0-2",       "1.0.0-10",     "1.0.0-99999999999999999999",
      "1.0.0-alpha",   "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
      "1.0.0-beta.11", "1.0.0-rc.1",   "1.0.0",         "1.0.1",        "1.9.0",
      "1.10.0",        "1.11.0",       "2.0.0",         "2.1.0",        "2.1.1",
  };
  for (std::size_t i = 0; i < std::size(chain); ++i) {
    EXPECT_EQ(compare(v(chain[i]), v(chain[i])), 0) << chain[i];
    for (std::size_t j = i + 1; j < std::size(chain); ++j) {
      EXPECT_LT(compare(v(chain[i]), v(chain[j])), 0) << chain[i] << " < " << chain[j];
      EXPECT_GT(compare(v(chain[j]), v(chain[i])), 0) << chain[j] << " > " << chain[i];
    }
  }
}

TEST(SemVer, AsciiOrderForAlphanumericIdentifiers) {
  EXPECT_LT(compare(v("1.0.0-Beta"), v("1.0.0-alpha")), 0);  // upper case sorts first
  EXPECT_LT(compare(v("1.0.0-a.b"), v("1.0.0-a-b")), 0);  // "a" is a prefix of "a-b"
  EXPECT_LT(compare(v("1.0.0-1a"), v("1.0.0-a")), 0);
  EXPECT_LT(compare(v("1.0.0-9"), v("1.0.0-1a")), 0);  // numeric below alphanumeric
}

TEST(SemVer, BuildMetadataDoesNotAffectPrecedence) {
  EXPECT_EQ(compare(v("1.0.0+a"), v("1.0.0+b.2")), 0);
  EXPECT_EQ(compare(v("1.0.0-rc.1+x"), v("1.0.0-rc.1")), 0);
  EXPECT_FALSE(v("1.0.0+a") == v("1.0.0+b"));  // yet the values differ
}

}  // namespace
}  // namespace sash
