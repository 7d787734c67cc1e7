// The private origin's addresses: the scheme it is served under, the origin a
// web view's responses allow, and the request path inside an address.
#pragma once

#include <string>
#include <string_view>

#include "sash/util/url.hpp"

namespace sash {

// The protocol under which a web view serves the asset table. A WebKitGTK view
// registers it as a URI scheme, so pages see "sash://localhost/...".
inline constexpr std::string_view kPrivateProtocol = "sash";

// "https" when the web view's entry asks for the HTTPS scheme, else "http".
std::string_view web_scheme(bool use_https_scheme);

// Engines that can only intercept ordinary http(s) requests (WebView2) see the
// private host as "<web scheme>://<protocol>.localhost"; every occurrence of
// "<web scheme>://<protocol>." becomes "<protocol>://", so the handler always
// sees the custom-scheme form.
std::string rewrite_private_prefix(std::string_view address, std::string_view web_scheme,
                                   std::string_view protocol);

// Query and fragment cut off, the text after "<protocol>://localhost"; empty
// when the address is not at that host.
std::string request_path(std::string_view address, std::string_view protocol);

// The Access-Control-Allow-Origin value of a web view, from its first address:
// "null" for data addresses; "<web scheme>://<scheme>.localhost" for other
// non-http(s) schemes (how WebView2 serves custom protocols); otherwise
// scheme, host and any explicit port ("null" without a host).
std::string window_origin(const Url& first_address, std::string_view web_scheme);

}  // namespace sash
