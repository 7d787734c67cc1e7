// What a window shows of a page's site, where a look-alike must not pass.
#include <gtest/gtest.h>

#include "sash/browser/site_label.hpp"

namespace {

TEST(SiteLabel, HostAndAPortThatIsNotTheDefault) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://accounts.example.com/signin?next=/", "accounts.example.com"},
      {"http://127.0.0.1:43112/vornaset", "127.0.0.1:43112"},
      {"http://Example.COM:80/", "example.com"},
      {"https://example.com:443/", "example.com"},
      {"https://example.com:8443/", "example.com:8443"},
      {"http://[::1]:8080/", "[::1]:8080"},
      {"https://user:secret@example.com/", "example.com"},  // the credentials are never shown
      // Not plain ASCII: the punycode form, as the address really is.
      {"https://аpple.com/", "xn--pple-43d.com"},
      {"https://xn--pple-43d.com/", "xn--pple-43d.com"},
      {"blob:https://partner.example:8443/2f0c", "partner.example:8443"},
      {"sash://localhost/index.html", "sash://localhost"},
      {"about:blank", "about:blank"},
      {"data:text/html,<h1>Sign in</h1>", "data:"},
      {"file:///home/ada/page.html", "file:///home/ada/page.html"},
  };
  for (const auto& [address, label] : cases) {
    auto url = sash::Url::parse(address);
    ASSERT_TRUE(url) << address;
    EXPECT_EQ(sash::site_label(*url), label) << address;
  }
  EXPECT_EQ(sash::site_label(sash::Url()), "");
}

TEST(SiteLabel, TitleNamesTheSiteFirstAndCutsALongTitleBetweenCharacters) {
  EXPECT_EQ(sash::title_with_site("accounts.example.com", "Sign in"), "accounts.example.com – Sign in");
  EXPECT_EQ(sash::title_with_site("accounts.example.com", ""), "accounts.example.com");
  // 119 ASCII bytes and then a two-byte letter that the cut at 120 would tear.
  const std::string long_title = std::string(119, 'a') + "é" + std::string(50, 'b');
  EXPECT_EQ(sash::title_with_site("a.test", long_title), "a.test – " + std::string(119, 'a') + "…");
  const std::string exact = std::string(120, 'c');
  EXPECT_EQ(sash::title_with_site("a.test", exact), "a.test – " + exact);
}

}  // namespace
