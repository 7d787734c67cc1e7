// Which remote pages count as the application's own for its commands.
#include <gtest/gtest.h>

#include "sash/dispatch/app_command_callers.hpp"

namespace {

sash::WindowConfig window_at(const char* address) {
  sash::WindowConfig window;
  auto url = sash::Url::parse(address);
  if (url)
    window.url = {url->scheme() == "http" || url->scheme() == "https" ? sash::WindowUrl::Kind::external
                                                                       : sash::WindowUrl::Kind::custom_scheme,
                  *url, {}};
  else
    window.url = {sash::WindowUrl::Kind::app_path, {}, address};
  return window;
}

TEST(AppCommandCallers, OriginsOfWindowAddressesAndListedOriginsOnly) {
  sash::AppConfig app;
  for (const char* address : {"http://app.example.com/start", "https://127.0.0.1:9000/", "http://other.test:8080/",
                              "index.html", "custom://other.example/"})
    app.windows.push_back(window_at(address));
  app.command_origins = {"https://partner.example", "http://localhost:8080"};
  const auto callers = sash::AppCommandCallers::from_config(app);

  const std::pair<const char*, bool> cases[] = {
      {"http://app.example.com/start", true},
      {"http://APP.example.com:80/other", true},
      {"https://app.example.com/elsewhere?q#f", true},  // a redirect to https keeps the commands
      {"https://app.example.com:443/", true},
      {"https://127.0.0.1:9000/any", true},
      {"http://other.test:8080/", true},
      {"https://partner.example/any/path", true},
      {"https://partner.example:443/", true},
      {"http://localhost:8080/", true},
      // Another port is another origin, often another service on the same host.
      {"http://app.example.com:8443/", false},
      {"https://app.example.com:8443/", false},
      {"http://127.0.0.1:1234/", false},
      {"http://127.0.0.1:9000/", false},  // the https address has no http form
      {"https://127.0.0.1/", false},
      {"https://other.test:8080/", false},  // the https form is only for http's default port
      {"https://other.test/", false},
      {"http://other.test/", false},
      // Not the same host, or not the listed origin exactly.
      {"http://example.com/", false},
      {"http://evil.app.example.com/", false},
      {"http://app.example.com.evil.test/", false},
      {"http://localhost/", false},        // 127.0.0.1 was configured, not localhost
      {"http://partner.example/", false},  // listed for https only
      {"https://partner.example:8443/", false},
      {"http://localhost:8081/", false},
      {"http://other.example/", false},    // a custom-scheme window's host is no web page's
      {"ws://app.example.com/", false},
      {"file:///index.html", false},
      {"about:blank", false},
  };
  for (const auto& [page, allowed] : cases)
    EXPECT_EQ(callers.allows(sash::Url::parse(page).value()), allowed) << page;
  EXPECT_FALSE(callers.allows(sash::Url()));
}

// A window that shows an application path contributes no host, so with no listed origins either,
// even pages on the local machine are refused.
TEST(AppCommandCallers, NoWebAddressMeansNoRemotePage) {
  sash::AppConfig app;
  app.windows.push_back(window_at("index.html"));
  const auto callers = sash::AppCommandCallers::from_config(app);
  for (const char* page : {"http://localhost/", "https://example.com/", "http://127.0.0.1:8080/"})
    EXPECT_FALSE(callers.allows(sash::Url::parse(page).value())) << page;
}

}  // namespace
