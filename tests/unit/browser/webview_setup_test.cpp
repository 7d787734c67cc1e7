// The pure parts of making a web view: its argument string, language, profile
// folder and first address.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sash/browser/browser_args.hpp"
#include "sash/browser/first_address.hpp"
#include "sash/browser/language_tag.hpp"
#include "sash/browser/profile_folder.hpp"

namespace sash {
namespace {

// Expected in front of the other switches whenever the entry brings no arguments of its own. The
// tests compare whole strings, so order and single spaces count.
constexpr const char* kDefaults =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --enable-features=RemoveRedirectionBitmap";

TEST(BrowserArgs, MainWindowGetsTheThreeSwitches) {
  EXPECT_EQ(browser_args(WindowConfig{}, true), std::string(kDefaults) + " --autoplay-policy=no-user-gesture-required");
  EXPECT_EQ(browser_args(WindowConfig{}, false), kDefaults);
  EXPECT_TRUE(allows_autoplay_without_gesture(browser_args(WindowConfig{}, true)));
  EXPECT_TRUE(plays_media_without_gesture(WindowConfig{}));
}

TEST(BrowserArgs, AdditionalArgumentsReplaceEverything) {
  WindowConfig entry;
  entry.additional_browser_args = "--lang=de";
  entry.proxy_url = *Url::parse("http://proxy.example:3128");
  EXPECT_EQ(browser_args(entry, true), "--lang=de");
  EXPECT_FALSE(allows_autoplay_without_gesture(browser_args(entry, true)));
  EXPECT_FALSE(plays_media_without_gesture(entry));
  entry.additional_browser_args = "--lang=de --autoplay-policy=no-user-gesture-required";
  EXPECT_TRUE(plays_media_without_gesture(entry));
}

// The proxy switch comes last, after autoplay. An http address without a port gets 80 written out,
// and a port that was given stays.
TEST(BrowserArgs, ProxyByKind) {
  const std::string autoplay = std::string(kDefaults) + " --autoplay-policy=no-user-gesture-required";
  struct Case {
    const char* proxy;
    const char* suffix;
  } cases[] = {
      {"http://proxy.example:3128", " --proxy-server=http://proxy.example:3128"},
      {"http://proxy.example", " --proxy-server=http://proxy.example:80"},
      {"socks5://127.0.0.1:9050", " --proxy-server=socks5://127.0.0.1:9050"},
  };
  for (const auto& c : cases) {
    WindowConfig entry;
    entry.proxy_url = *Url::parse(c.proxy);
    EXPECT_EQ(browser_args(entry, true), autoplay + c.suffix) << c.proxy;
    // value_or turns a missing proxy into a readable mismatch, where reading an empty optional
    // would be undefined or throw.
    EXPECT_EQ(" --proxy-server=" + proxy_server(entry).value_or("none"), c.suffix) << c.proxy;
  }
  EXPECT_EQ(proxy_server(WindowConfig{}), std::nullopt);
}

// The encoding and the modifier are cut off and the underscore becomes a hyphen:
// "de_AT.UTF-8@euro" gives "de_AT", then "de-AT". C and POSIX name no language, and a quote or 40
// letters in a row are refused.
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

TEST(ProfileFolder, IdentifierUnderTheDataFolderCreatedWithParents) {
  // The process id keeps test runs at the same time apart; the removal that follows clears what an
  // earlier run with the same id may have left.
  const auto root = std::filesystem::temp_directory_path() / ("profile-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  const auto folder = profile_folder(root / "a" / "b", "com.vornaset.app");
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, root / "a" / "b" / "com.vornaset.app");
  // Neither a nor b exists at this point, so the parents have to be created too.
  ASSERT_TRUE(ensure_folder(*folder).ok());
  EXPECT_TRUE(std::filesystem::is_directory(*folder));
  EXPECT_TRUE(ensure_folder(*folder).ok());  // a second run reuses it

  // A plain file where a parent folder is needed makes the creation fail with ENOTDIR, which is 20
  // on Linux.
  std::ofstream(root / "file") << "x";
  auto blocked = ensure_folder(root / "file" / "com.vornaset.app");
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.error(), "Not a directory (os error 20)");
  std::filesystem::remove_all(root);

  // Without a data folder there is no profile path, not a relative one made of the identifier
  // alone.
  EXPECT_EQ(profile_folder(std::nullopt, "com.vornaset.app"), std::nullopt);
}

TEST(FirstAddress, ByKind) {
  const WindowUrl external{WindowUrl::Kind::external, *Url::parse("http://app.vornaset.com/vornaset"), {}};
  EXPECT_EQ(*first_address(external), "http://app.vornaset.com/vornaset");
  // The origin keeps the scheme and host and drops the path.
  EXPECT_EQ(first_window_origin(external, false), "http://app.vornaset.com");

  const WindowUrl app{WindowUrl::Kind::app_path, {}, "index.html"};
  EXPECT_EQ(*first_address(app), "sash://localhost/index.html");

  const WindowUrl data{WindowUrl::Kind::custom_scheme, *Url::parse("data:text/html,<p>hi"), {}};
  auto refused = first_address(data);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "data URLs are not supported without the `webview-data-url` feature.");
  // The origin is still answered for an address that was refused: "null" is how an opaque origin,
  // such as that of a data URL, is written.
  EXPECT_EQ(first_window_origin(data, false), "null");

  const WindowUrl custom{WindowUrl::Kind::custom_scheme, *Url::parse("myapp://page/x"), {}};
  EXPECT_EQ(*first_address(custom), "myapp://page/x");
  // For a custom scheme the scheme name becomes the host under localhost, and the address's own
  // host, "page", is dropped. The flag chooses between http and https.
  EXPECT_EQ(first_window_origin(custom, false), "http://myapp.localhost");
  EXPECT_EQ(first_window_origin(custom, true), "https://myapp.localhost");
}

}  // namespace
}  // namespace sash
