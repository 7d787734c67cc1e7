#include "sash/assets/private_origin.hpp"

#include <gtest/gtest.h>

namespace sash {
namespace {

TEST(PrivateOrigin, WebScheme) {
  EXPECT_EQ(web_scheme(false), "http");
  EXPECT_EQ(web_scheme(true), "https");
}

TEST(PrivateOrigin, RewritesEveryInterceptedPrefix) {
  const struct {
    const char* address;
    const char* scheme;
    const char* protocol;
    const char* rewritten;
  } cases[] = {
      {"http://sash.localhost/main.js", "http", "sash", "sash://localhost/main.js"},
      {"http://sash.localhost", "http", "sash", "sash://localhost"},
      {"https://sash.localhost/a?b#c", "https", "sash", "sash://localhost/a?b#c"},
      {"https://sash.localhost/a", "http", "sash", "https://sash.localhost/a"},
      {"http://sash.localhost/?next=http://sash.localhost/x", "http", "sash",
       "sash://localhost/?next=sash://localhost/x"},
      {"http://ipc.localhost/greet", "http", "ipc", "ipc://localhost/greet"},
      {"http://sash.example.com/x", "http", "sash", "sash://example.com/x"},
      {"http://sashy.localhost/x", "http", "sash", "http://sashy.localhost/x"},
      {"http://app.vornaset.com/vornaset", "http", "sash", "http://app.vornaset.com/vornaset"},
      {"", "http", "sash", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rewrite_private_prefix(c.address, c.scheme, c.protocol), c.rewritten) << c.address;
}

// The address must begin with exactly protocol, "://localhost", in that case; the rest is returned
// up to the first "?" or "#", without percent-decoding. A different prefix gives an empty string,
// the same result as an address with no path.
TEST(PrivateOrigin, RequestPathIsWhatFollowsThePrivateHost) {
  const struct {
    const char* address;
    const char* path;
  } cases[] = {
      {"sash://localhost", ""},
      {"sash://localhost/", "/"},
      {"sash://localhost/index.html?x=1#top", "/index.html"},
      {"sash://localhost/a#b?c", "/a"},
      {"sash://localhost?x=/y", ""},
      {"sash://localhost/a%2Fb", "/a%2Fb"},
      {"sash://localhost:8080/a", ":8080/a"},
      {"sash://other/a", ""},
      {"SASH://LOCALHOST/a", ""},
      {"http://localhost/a", ""},
      {"http://sash.localhost/a", ""},  // not rewritten: not the handler's form
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(request_path(c.address, "sash"), c.path) << c.address;
  // A second protocol shows that the expected prefix is built from the argument.
  EXPECT_EQ(request_path("ipc://localhost/greet", "ipc"), "/greet");
}

TEST(PrivateOrigin, WindowOriginFromEveryKindOfFirstAddress) {
  const struct {
    const char* address;
    bool https;
    const char* origin;
  } cases[] = {
      {"http://app.vornaset.com/vornaset", false, "http://app.vornaset.com"},
      {"http://app.vornaset.com/vornaset", true, "http://app.vornaset.com"},
      {"https://Example.COM/path?q#f", false, "https://example.com"},
      {"http://example.com:8080/x", false, "http://example.com:8080"},
      {"http://example.com:80/x", false, "http://example.com"},
      {"https://example.com:443/", false, "https://example.com"},
      {"http://example.com:443/", false, "http://example.com:443"},
      {"http://127.0.0.1:3000/", false, "http://127.0.0.1:3000"},
      {"http://[::1]/", false, "http://[::1]"},
      {"http://user:pw@example.com/", false, "http://example.com"},
      {"data:text/html,<p>hi</p>", false, "null"},
      {"data:text/html,<p>hi</p>", true, "null"},
      // An app path on this platform opens at the private scheme.
      {"sash://localhost/index.html", false, "http://sash.localhost"},
      {"sash://localhost/index.html", true, "https://sash.localhost"},
      {"myapp://anything/else", false, "http://myapp.localhost"},
      {"file:///home/user/page.html", false, "http://file.localhost"},
      {"about:blank", false, "http://about.localhost"},
  };
  for (const auto& c : cases) {
    const Result<Url> url = Url::parse(c.address);
    // The assertion leaves the test on a parse failure, so the result is dereferenced below only
    // when it holds a Url.
    ASSERT_TRUE(url.ok()) << c.address << ": " << url.error();
    EXPECT_EQ(window_origin(*url, web_scheme(c.https)), c.origin) << c.address;
  }
}

}  // namespace
}  // namespace sash
