/*
 * Works out the address a window opens first and the origin it belongs to. For app paths the
 * origin is taken from the address built by first_address, for the other kinds from the configured
 * URL.
 */
#include "sash/browser/first_address.hpp"

#include "sash/assets/private_origin.hpp"

namespace sash {

Result<std::string> first_address(const WindowUrl& url) {
  switch (url.kind) {
    case WindowUrl::Kind::external:
      return url.url.href();
    case WindowUrl::Kind::app_path: {
      std::string path = url.path;
      // An empty path becomes "/" and "a.html" becomes "/a.html", so host and path never run
      // together.
      if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
      return std::string(kPrivateProtocol) + "://localhost" + path;
    }
    case WindowUrl::Kind::custom_scheme:
      if (url.url.scheme() == "data")
        return fail("data URLs are not supported without the `webview-data-url` feature.");
      return url.url.href();
  }
  return fail("unknown address kind");
}

std::string first_window_origin(const WindowUrl& url, bool use_https_scheme) {
  const std::string_view scheme = web_scheme(use_https_scheme);
  if (url.kind == WindowUrl::Kind::app_path) {
    // Dereferenced unchecked because the app_path branch returns no failure; an address that does
    // not parse gives "null".
    auto address = Url::parse(*first_address(url));
    return address ? window_origin(*address, scheme) : "null";
  }
  return window_origin(url.url, scheme);
}

}  // namespace sash
