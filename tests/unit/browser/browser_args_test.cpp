// The argument string a WebView2 host passes its engine, which the GTK host
// reads for what it means (autoplay without a gesture, the proxy).
#include <gtest/gtest.h>

#include "sash/browser/browser_args.hpp"

namespace sash {
namespace {

// Present in the expected string unless a window sets arguments of its own.
constexpr const char* kDefaults =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --enable-features=RemoveRedirectionBitmap";

// The flag passed as true adds the autoplay switch, and without it the defaults stand alone.
// plays_media_without_gesture takes no such flag and answers yes for a plain window.
TEST(BrowserArgs, MainWindowGetsTheThreeSwitches) {
  EXPECT_EQ(browser_args(WindowConfig{}, true), std::string(kDefaults) + " --autoplay-policy=no-user-gesture-required");
  EXPECT_EQ(browser_args(WindowConfig{}, false), kDefaults);
  EXPECT_TRUE(allows_autoplay_without_gesture(browser_args(WindowConfig{}, true)));
  EXPECT_TRUE(plays_media_without_gesture(WindowConfig{}));
}

// Neither the defaults, the autoplay switch nor the proxy set here survive beside the window's own
// arguments. Autoplay is then allowed just when those arguments contain the switch themselves.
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
    // The stand-alone proxy value must match the one in the switch. The fallback "none" turns a
    // missing value into a readable mismatch instead of an exception.
    EXPECT_EQ(" --proxy-server=" + proxy_server(entry).value_or("none"), c.suffix) << c.proxy;
  }
  EXPECT_EQ(proxy_server(WindowConfig{}), std::nullopt);
}

}  // namespace
}  // namespace sash
