// What the application answers a web view's host for: the endpoint's answers
// when no view stands behind a request, and the navigation check.
#include <gtest/gtest.h>

#include "sash/app.hpp"
#include "sash/generated_context.hpp"

namespace sash {
namespace {

App make_app() {
  auto context = generated_context();
  if (!context) throw std::runtime_error(context.error());
  return App(Builder(), std::move(*context));
}

std::string text_of(const ResponseBody& body) { return std::string(as_text(body)); }

const std::string* header(const HttpResponse& response, std::string_view name) {
  for (const auto& [key, value] : response.headers)
    if (key == name) return &value;
  return nullptr;
}

// An engine window, or a page that closed its view: the method is answered
// first, and only a POST needs the view.
TEST(AppEndpoint, AnswersTheMethodBeforeLookingForTheView) {
  App app = make_app();
  struct Case {
    const char* method;
    int status;
    const char* body;
  } cases[] = {
      {"OPTIONS", 200, ""},
      {"GET", 405, "only POST and OPTIONS are allowed"},
      {"PUT", 405, "only POST and OPTIONS are allowed"},
      {"POST", 500, "failed to acquire webview reference"},
  };
  for (const auto& c : cases) {
    HttpRequest request;
    request.method = c.method;
    request.uri = "ipc://localhost/greet";
    int answers = 0;
    HttpResponse got;
    app.serve_endpoint(CallSource{}, std::move(request), [&](HttpResponse response) {
      ++answers;
      got = std::move(response);
    });
    ASSERT_EQ(answers, 1) << c.method;
    EXPECT_EQ(got.status, c.status) << c.method;
    EXPECT_EQ(text_of(got.body), c.body) << c.method;
    const std::string* allow_origin = header(got, "Access-Control-Allow-Origin");
    ASSERT_NE(allow_origin, nullptr) << c.method;
    EXPECT_EQ(*allow_origin, "*");
  }
}

// The endpoint's body is read only when it matters: never for a call the
// permission rule refuses, so a page never has a body read that it may not
// send. The key is checked after the body, as before (a malformed body is
// answered whatever the key).
TEST(AppEndpoint, ReadsTheBodyOnlyOfACallThatMayGoAhead) {
  App app = make_app();
  const CallSource main{"main", "main"};
  struct Case {
    const char* name;
    CallSource view;
    const char* method;
    const char* command;
    const char* origin;
    bool right_key;
    bool reads;
  } cases[] = {
      {"the hosted page greets", main, "POST", "greet", "http://app.vornaset.com", true, true},
      {"the local page asks a granted built-in", main, "POST", "plugin:app|name", "sash://localhost", true, true},
      {"another site greets", main, "POST", "greet", "https://example.com", true, false},
      {"the hosted page asks a built-in", main, "POST", "plugin:app|name", "http://app.vornaset.com", true, false},
      {"a wrong key", main, "POST", "greet", "http://app.vornaset.com", false, true},
      {"a wrong key to a refused command", main, "POST", "greet", "https://example.com", false, false},
      {"no view behind it", CallSource{}, "POST", "greet", "http://app.vornaset.com", true, false},
      {"a method the endpoint refuses", main, "PUT", "greet", "http://app.vornaset.com", true, false},
      {"a header missing", main, "POST", "greet", nullptr, true, false},
  };
  for (const Case& c : cases) {
    HttpRequest head;
    head.method = c.method;
    head.uri = std::string("ipc://localhost/") + c.command;
    head.headers = {{"Content-Type", "application/octet-stream"},
                    {"Sash-Invoke-Key", c.right_key ? app.invoke_key() : "guess"},
                    {"Sash-Callback", "1"},
                    {"Sash-Error", "2"}};
    if (c.origin) head.headers.emplace_back("Origin", c.origin);
    EXPECT_EQ(app.endpoint_reads_body(c.view, head), c.reads) << c.name;
  }
}

// A check that lets through what it cannot read fails open: an address that
// does not parse is refused with one line on standard error.
TEST(AppNavigation, RefusesAddressesThatDoNotParse) {
  App app = make_app();
  const CallSource view{"main", "main"};
  struct Case {
    std::string address;
    bool allowed;
  } cases[] = {
      {"https://example.com/", true},
      {"https://xn--fa-hia.example/", true},
      {"about:blank", true},
      {"", false},
      {"not an address", false},
      {"https://exa mple.com/", false},
      {"http://[::1/", false},
      {"https://%C2%AD/", false},  // nothing left of the host once mapped
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    const bool allowed = app.allow_navigation(view, c.address);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(allowed, c.allowed) << c.address;
    if (c.allowed) {
      EXPECT_EQ(err, "") << c.address;
    } else {
      EXPECT_TRUE(err.starts_with("navigation refused: the address \"")) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
  }
}

TEST(AppNavigation, QuotesALongOrControlFilledAddressShortened) {
  App app = make_app();
  const std::string address = "https://a b/" + std::string(1000, 'x') + "\n\x1b[2J";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(app.allow_navigation(CallSource{"main", "main"}, address));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_LT(err.size(), 400u) << err;
  EXPECT_EQ(err.find('\x1b'), std::string::npos);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("(forbidden character in host)"), std::string::npos) << err;
}

// The origin bar's question: which top documents are the application.
TEST(AppPages, LocalPagesAndTheWindowAddressesOriginsAreTheApplicationsOwn) {
  App app = make_app();
  const Url hosted = app.context().config.app.windows.at(0).url.url;
  const std::string origin = hosted.origin();
  const std::pair<std::string, bool> cases[] = {
      {"sash://localhost/index.html", true},
      {hosted.href(), true},
      {origin + "/any/other/page?q#f", true},
      {std::string(hosted.scheme()) + "://" + std::string(hosted.host()) + ":47999/", false},
      {"sash://elsewhere/index.html", false},
      {"https://example.com/", false},
      {"about:blank", false},
      {"data:text/html,hi", false},
  };
  for (const auto& [page, own] : cases) EXPECT_EQ(app.is_app_page(Url::parse(page).value()), own) << page;
  EXPECT_FALSE(app.is_app_page(Url()));
}

}  // namespace
}  // namespace sash
