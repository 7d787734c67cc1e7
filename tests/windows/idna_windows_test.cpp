// International domain names on Windows, mapped by the system's IdnToAscii:
// the common mappings match the URL Standard's, and a label whose mapping
// would differ from it (the deviation characters) is refused rather than
// turned into another site's name.
#include <gtest/gtest.h>

#include <optional>

#include "sash/util/url.hpp"

namespace sash {
namespace {

TEST(WindowsIdna, MapsCommonInternationalDomainsAsTheUrlStandardDoes) {
  const struct {
    std::string_view input, host;
  } cases[] = {
      {"EXAMPLE.COM", "example.com"},
      {"m\u00FCnchen.example", "xn--mnchen-3ya.example"},
      {"M\u00DCNCHEN.example", "xn--mnchen-3ya.example"},
      {"b\u00FCcher.example", "xn--bcher-kva.example"},
      {"\u65E5\u672C\u8A9E.jp", "xn--wgv71a119e.jp"},
      {"\uFF27\uFF4F.com", "go.com"},
      {"www.foo\u3002bar.com", "www.foo.bar.com"},
      {"xn--mnchen-3ya.example", "xn--mnchen-3ya.example"},
      {"xn--fa-hia.example", "xn--fa-hia.example"},  // Punycode names one site on every system
  };
  for (const auto& c : cases) {
    const auto url = Url::parse("https://" + std::string(c.input) + "/x");
    ASSERT_TRUE(url) << c.input << ": " << url.error();
    EXPECT_EQ(url->host(), c.host) << c.input;
  }
}

TEST(WindowsIdna, RefusesLabelsThatTheSystemWouldMapToAnotherName) {
  for (std::string_view input : {"fa\u00DF.example", "\u03C3\u03BF\u03C6\u03CC\u03C2.example",
                                 "a\u200Db.example", "a\u200Cb.example"}) {
    const auto url = Url::parse("https://" + std::string(input) + "/x");
    ASSERT_FALSE(url) << input << " gave " << url->href();
    EXPECT_TRUE(url.error().starts_with("invalid international domain name: ")) << url.error();
  }
}

TEST(WindowsIdna, RefusesWhatTheSystemRefusesNamingItsReason) {
  const auto url = Url::parse("http://\xFF/");
  ASSERT_FALSE(url);
  EXPECT_TRUE(url.error().starts_with("invalid international domain name: ")) << url.error();
  EXPECT_TRUE(url.error().ends_with(")")) << url.error();  // "... (os error <n>)"
}

}  // namespace
}  // namespace sash
