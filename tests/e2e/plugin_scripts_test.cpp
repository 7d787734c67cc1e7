// Plugins bring their own page scripts and page API: an application that does
// not register the link opener gets the framework's API without the opener's
// part, on its own pages and on hosted ones.
#include <gtest/gtest.h>

#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/shell.hpp"

namespace e2e::plugin_scripts_test {
namespace {

const char* kProbe = R"(
addEventListener('DOMContentLoaded', async () => {
  const api = window.__SASH__;
  let openCall;
  try { await api.core.invoke('plugin:opener|open_url', {url: 'https://example.org/'}); openCall = 'answered'; }
  catch (e) { openCall = String(e); }
  report('page', {
    protocol: location.protocol,
    api: typeof api === 'object' && typeof api.core.invoke === 'function' && typeof api.window === 'object',
    opener: api ? 'opener' in api : null,
    openCall,
  });
});
)";

struct Page {
  const char* name;
  bool local;
};

class WithoutTheOpener : public testing::TestWithParam<Page> {};

std::string page_name(const testing::TestParamInfo<Page>& info) { return info.param.name; }

TEST_P(WithoutTheOpener, PagesHaveTheApiButNoOpener) {
  Display display;
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html><title>hosted</title>"));
  TempDir profile;
  ShellOptions options{GetParam().local ? "sash://localhost/index.html" : server.url("/vornaset"), profile.path()};
  options.extra_args = {"--opener", "no"};
  options.probe_script = server.report_function() + kProbe;
  auto shell = start_shell(&display, options);

  auto page = server.next_report("page");
  ASSERT_TRUE(page) << shell->stderr_text();
  EXPECT_EQ((*page)["protocol"], GetParam().local ? "sash:" : "http:");
  EXPECT_EQ((*page)["api"], true);
  EXPECT_EQ((*page)["opener"], false);
  // The application's permissions may name the opener, but no plugin answers to it.
  const std::string refused = GetParam().local ? "plugin opener not found"
                                               : "Command plugin:opener|open_url not allowed by ACL";
  EXPECT_EQ((*page)["openCall"], refused);
}

INSTANTIATE_TEST_SUITE_P(On, WithoutTheOpener,
                         testing::Values(Page{"LocalPage", true}, Page{"HostedPage", false}), page_name);

}  // namespace
}  // namespace e2e::plugin_scripts_test
