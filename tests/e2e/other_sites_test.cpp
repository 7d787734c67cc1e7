// A page that is not the application's says whose it is, in a bar above it
// that page script cannot reach, read as a screen reader reads it; a window
// a page opens names its site in its title and bar.
#include <gtest/gtest.h>


#include "harness/accessibility.hpp"
#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/session_bus.hpp"
#include "harness/shell.hpp"
#include "harness/wait.hpp"

namespace e2e::other_sites_test {
namespace {

using namespace std::chrono_literals;

std::string site_of(const PageServer& server) { return server.origin().substr(std::string("http://").size()); }

// Reports its size, and again whenever it changes; the application's page
// then follows a plain link to the other site, on its first visit only.
std::string page(const std::string& name, const std::string& link = "") {
  std::string script = "const size = () => report('" + name + "', {width: innerWidth, height: innerHeight});"
                       "addEventListener('resize', size); size()";
  if (!link.empty())
    script += ".then(() => { if (sessionStorage.followed) return; sessionStorage.followed = '1';"
              " const a = document.createElement('a'); a.href = '" + link +
              "'; document.documentElement.append(a); a.click(); })";
  return std::string("<!doctype html>") + PageServer::report_script() + "<script>" + script + ";</script>";
}


TEST(OtherSites, APlainLinkToAnotherSiteShowsItsSiteInABarWhoseButtonBringsTheApplicationBack) {
  Display display;
  SessionBus bus;
  AccessibilityBus accessibility(bus);
  PageServer app, other;  // two ports of one host: two sites
  app.page("/vornaset", page("app", other.url("/elsewhere")));
  other.page("/elsewhere", page("other"));
  TempDir profile;
  ShellOptions options{app.url("/vornaset"), profile.path()};
  options.session_bus = bus.address();
  auto shell = start_shell(&display, options);
  const AccessibleTree tree(bus, shell->pid());

  // The application's page has the whole window, and no bar names it.
  auto own = app.next_report("app");
  ASSERT_TRUE(own) << shell->stderr_text();
  EXPECT_EQ(*own, json({{"width", 1200}, {"height", 800}}));

  // The bar sits above the page, not over it.
  auto foreign = other.next_report_where("other", [](const json& size) { return size["height"] < 800; });
  ASSERT_TRUE(foreign) << shell->stderr_text();
  EXPECT_EQ((*foreign)["width"], 1200);
  EXPECT_GT((*foreign)["height"], 740);
  ASSERT_TRUE(eventually([&] { return tree.shows("label", site_of(other)); }, 30s))
      << "labels: " << testing::PrintToString(tree.names("label"));
  EXPECT_TRUE(tree.shows("label", "Not secure"));

  ASSERT_TRUE(tree.press("Back to Vornaset"));
  const json whole = {{"width", 1200}, {"height", 800}};
  EXPECT_TRUE(app.next_report_where("app", [&](const json& size) { return size == whole; })) << shell->stderr_text();
  EXPECT_TRUE(eventually([&] { return !tree.shows("label", "Not secure"); }, 30s));
  EXPECT_FALSE(tree.shows("label", site_of(other)));
  EXPECT_FALSE(tree.shows("push button", "Back to Vornaset"));
}

// The common sign-in pattern: the application opens the provider's page in a
// window of its own, where the user types a password.
TEST(OtherSites, AWindowAPageOpensNamesItsSiteInItsTitleAndBar) {
  Display display;
  SessionBus bus;
  AccessibilityBus accessibility(bus);
  PageServer app, provider;
  provider.page("/signin", std::string("<!doctype html><title>Sign in</title>") + PageServer::report_script() +
                               "<script>report('signin', true);</script>");
  app.page("/vornaset", "<!doctype html><script>window.open('" + provider.url("/signin") +
                            "', 'signin', 'width=420,height=310');</script>");
  TempDir profile;
  ShellOptions options{app.url("/vornaset"), profile.path()};
  options.session_bus = bus.address();
  auto shell = start_shell(&display, options);
  ASSERT_TRUE(provider.next_report("signin")) << shell->stderr_text();
  const std::string title = site_of(provider) + " – Sign in";
  EXPECT_TRUE(eventually([&] { return find_window(display, title).has_value(); }, 30s))
      << display.tool("xwininfo -root -tree");
  const AccessibleTree tree(bus, shell->pid());
  EXPECT_TRUE(eventually([&] { return tree.shows("label", site_of(provider)); }, 30s))
      << "labels: " << testing::PrintToString(tree.names("label"));
  EXPECT_TRUE(tree.shows("frame", title));
  // A window the application did not make has no way back to it.
  EXPECT_FALSE(tree.shows("push button", "Back to Vornaset"));
}

}  // namespace
}  // namespace e2e::other_sites_test
