// The address a window first loads, and the origin it is first shown under.
#include <gtest/gtest.h>

#include "sash/browser/first_address.hpp"

namespace sash {
namespace {

TEST(FirstAddress, ByKind) {
  const WindowUrl external{WindowUrl::Kind::external, *Url::parse("http://app.vornaset.com/vornaset"), {}};
  EXPECT_EQ(*first_address(external), "http://app.vornaset.com/vornaset");
  // The origin keeps scheme and host and drops the path.
  EXPECT_EQ(first_window_origin(external, false), "http://app.vornaset.com");

  const WindowUrl app{WindowUrl::Kind::app_path, {}, "index.html"};
  EXPECT_EQ(*first_address(app), "sash://localhost/index.html");

  const WindowUrl data{WindowUrl::Kind::custom_scheme, *Url::parse("data:text/html,<p>hi"), {}};
  auto refused = first_address(data);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "data URLs are not supported without the `webview-data-url` feature.");
  // A data URL has no host to build an origin from, so it gets the opaque origin, written "null",
  // even though its address was refused above.
  EXPECT_EQ(first_window_origin(data, false), "null");

  const WindowUrl custom{WindowUrl::Kind::custom_scheme, *Url::parse("myapp://page/x"), {}};
  EXPECT_EQ(*first_address(custom), "myapp://page/x");
  // The scheme becomes the host label before .localhost and the flag picks http or https; "page"
  // from the address plays no part.
  EXPECT_EQ(first_window_origin(custom, false), "http://myapp.localhost");
  EXPECT_EQ(first_window_origin(custom, true), "https://myapp.localhost");
}

}  // namespace
}  // namespace sash
