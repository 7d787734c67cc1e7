// Vornaset's compiled configuration read back as the program sees it.
#include <gtest/gtest.h>

#include "sash/dispatch/app_command_callers.hpp"
#include "sash/generated_context.hpp"
#include "sash/util/host_name.hpp"

namespace sash {
namespace {

// HOSTED_URL comes from the build, so this test follows whatever address the build was given,
// while the names and the version are fixed here.
TEST(GeneratedConfig, IdentityAndTheHostedAddressExactly) {
  auto config = generated::config();
  // Asserted rather than expected, because the lines below reach into the value, which a failed
  // result does not have.
  ASSERT_TRUE(config.ok()) << config.error();
  EXPECT_EQ(config->product_name, "vornaset");
  EXPECT_EQ(config->version, "0.1.0");
  EXPECT_EQ(config->identifier, "com.vornaset.app");
  EXPECT_EQ(config->main_binary_name, std::nullopt);
  // Also guards the read of windows[0] that follows.
  ASSERT_EQ(config->app.windows.size(), 1u);
  const WindowUrl& url = config->app.windows[0].url;
  EXPECT_EQ(url.kind, WindowUrl::Kind::external);
  // Read back exactly as configured: no slash added after the path.
  EXPECT_EQ(url.text(), HOSTED_URL);
  // The parsed address must give back the same characters as the configured text. A build that
  // sets HOSTED_URL therefore needs a spelling the parser leaves unchanged, or this line fails.
  EXPECT_EQ(url.url.href(), HOSTED_URL);
}

TEST(GeneratedConfig, TheDefaultAddressIsTheMakersPlainHttpServer) {
  // Only meaningful for the shipped build; other builds point it elsewhere on purpose.
  if (std::string(HOSTED_URL) != "http://app.vornaset.com/vornaset") GTEST_SKIP() << "address overridden";
  // The address is copied out, so nothing below depends on how long the result of config() lives.
  const auto url = generated::config()->app.windows[0].url.url;
  EXPECT_EQ(url.scheme(), "http");
  EXPECT_EQ(url.host(), "app.vornaset.com");
  // The address names no port, and the parser reports that as absent rather than filling in 80.
  EXPECT_EQ(url.port(), std::nullopt);
  EXPECT_EQ(url.path(), "/vornaset");
  EXPECT_EQ(url.query(), std::nullopt);
  EXPECT_EQ(url.fragment(), std::nullopt);
}

TEST(GeneratedConfig, TheHostedApplicationKeepsItsCommandsOnItsOriginAndItsHttpsForm) {
  const auto callers = AppCommandCallers::from_config(generated::config()->app);
  auto page = Url::parse(HOSTED_URL).value();
  EXPECT_TRUE(callers.allows(page)) << page.href();
  if (page.scheme() == "http" && !page.port()) {
    auto secure = Url::parse("https://" + std::string(page.host()) + "/").value();
    EXPECT_TRUE(callers.allows(secure)) << secure.href();
  }
  auto other_port = Url::parse(std::string(page.scheme()) + "://" + std::string(page.host()) + ":47999/").value();
  EXPECT_FALSE(callers.allows(other_port)) << other_port.href();
  EXPECT_FALSE(callers.allows(Url::parse("https://example.com/").value()));
}

// None unless the build names some (VORNASET_SINGLE_SIGN_ON_HOSTS, a list, given here joined with commas).
TEST(GeneratedConfig, SingleSignOnHostsAreTheBuildsOwn) {
  std::vector<std::string> expected;
  const std::string list = SINGLE_SIGN_ON_HOSTS;
  for (std::size_t begin = 0; !list.empty() && begin <= list.size();) {
    const std::size_t end = std::min(list.find(',', begin), list.size());
    expected.push_back(host_name(list.substr(begin, end - begin)).value());
    begin = end + 1;
  }
  EXPECT_EQ(generated::config()->app.single_sign_on_hosts, expected);
}

TEST(GeneratedConfig, TheMainWindowEntry) {
  // at() throws when the list is empty, which fails the test instead of reading past the end.
  const WindowConfig w = generated::config()->app.windows.at(0);
  EXPECT_EQ(w.label, "main");
  EXPECT_TRUE(w.create);
  EXPECT_EQ(w.title, "Vornaset");
  EXPECT_EQ(w.width, 1200.0);
  EXPECT_EQ(w.height, 800.0);
  // An absent value is not the same as zero or false: a position of 0 or devtools set to false
  // would fail these checks.
  EXPECT_EQ(w.x, std::nullopt);
  EXPECT_EQ(w.y, std::nullopt);
  EXPECT_EQ(w.min_width, std::nullopt);
  EXPECT_EQ(w.max_height, std::nullopt);
  EXPECT_FALSE(w.center);
  // The flags are checked in groups, so a failure names the group and not the flag that changed.
  EXPECT_TRUE(w.resizable && w.maximizable && w.minimizable && w.closable);
  EXPECT_TRUE(w.focus && w.visible && w.decorations && w.shadow && w.drag_drop_enabled);
  EXPECT_FALSE(w.fullscreen || w.maximized || w.transparent || w.always_on_top || w.always_on_bottom);
  EXPECT_FALSE(w.visible_on_all_workspaces || w.content_protected || w.skip_taskbar || w.incognito);
  EXPECT_FALSE(w.zoom_hotkeys_enabled || w.browser_extensions_enabled || w.use_https_scheme || w.javascript_disabled);
  EXPECT_FALSE(w.hidden_title || w.accept_first_mouse);
  EXPECT_EQ(w.title_bar_style, TitleBarStyle::visible);
  EXPECT_EQ(w.user_agent, std::nullopt);
  EXPECT_EQ(w.theme, std::nullopt);
  EXPECT_EQ(w.additional_browser_args, std::nullopt);
  EXPECT_EQ(w.proxy_url, std::nullopt);
  EXPECT_EQ(w.devtools, std::nullopt);
  EXPECT_EQ(w.background_color, std::nullopt);
  EXPECT_EQ(w.background_throttling, std::nullopt);
  EXPECT_EQ(w.window_classname, std::nullopt);
  EXPECT_EQ(w.parent, std::nullopt);
}

TEST(GeneratedConfig, AppBuildPackagingAndPluginSettings) {
  const Config c = *generated::config();
  EXPECT_EQ(c.app.csp, std::nullopt);
  EXPECT_EQ(c.app.dev_csp, std::nullopt);
  EXPECT_FALSE(c.app.freeze_prototype);
  EXPECT_FALSE(c.app.asset_protocol_enabled);
  EXPECT_TRUE(c.app.asset_protocol_scope.empty());
  EXPECT_EQ(c.app.pattern, "brownfield");
  EXPECT_TRUE(c.app.capabilities.empty());
  EXPECT_EQ(c.app.headers, std::nullopt);
  EXPECT_FALSE(c.app.tray_icon);
  EXPECT_TRUE(c.app.with_global_api);
  // Vornaset keeps the endpoint and its message fallback; script replies are for applications that choose them.
  EXPECT_EQ(c.app.bridge_transport, sash::BridgeTransport::endpoint);
  EXPECT_EQ(c.build.frontend_dist, "../src");
  EXPECT_EQ(c.build.dev_url, std::nullopt);
  // The order of the icons counts too. The parentheses around the vector keep the commas inside
  // its braces from being taken as separate macro arguments.
  EXPECT_EQ(c.bundle.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                       "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico"}));
  EXPECT_TRUE(c.plugins.empty());
}

TEST(GeneratedConfig, PackageInformation) {
  auto package = generated::package_info();
  ASSERT_TRUE(package.ok());
  EXPECT_EQ(package->name, "vornaset");
  // The two empty braces require a version with nothing after its three numbers; something like
  // 0.1.0-beta.2 would not be equal.
  EXPECT_EQ(package->version, (SemVer{0, 1, 0, {}, {}}));
  EXPECT_EQ(package->authors, "you");
  EXPECT_EQ(package->description, "A Sash App");
  EXPECT_EQ(package->package_name, "vornaset");
}

// The context holds the framework's own API script only: a plugin's API
// script comes with the plugin.
TEST(GeneratedContext, BuildsWithTheFrameworksGlobalApiScriptAlone) {
  auto context = generated_context();
  ASSERT_TRUE(context.ok()) << context.error();
  // Guards the index below, and fails as soon as a plugin's script ends up in the context.
  ASSERT_EQ(context->global_api_scripts.size(), 1u);
  EXPECT_NE(context->global_api_scripts[0].find("__SASH__"), std::string_view::npos);
  EXPECT_EQ(context->default_window_icon.width, 16u);
  EXPECT_EQ(context->default_window_icon.height, 16u);
  // The pointer is asserted before it is followed, as with the permissions below; a null one would
  // crash the test program instead of failing one test.
  ASSERT_NE(context->assets, nullptr);
  EXPECT_NE(context->assets->find("/index.html"), nullptr);
  ASSERT_NE(context->permissions, nullptr);
  // Without an application manifest, dispatch decides on application commands by the address of
  // the calling page. Adding a manifest would switch it to grants alone, and the hosted page would
  // need a grant for each command.
  EXPECT_FALSE(context->permissions->has_app_manifest());
}

}  // namespace
}  // namespace sash
