/*
 * Translates between a private protocol's own addresses and their web form, in which the protocol
 * name is the first label of an http or https host. It also cuts the request path out of a private
 * address and works out the origin a window has from its first address.
 */
#include "sash/assets/private_origin.hpp"

namespace sash {

std::string_view web_scheme(bool use_https_scheme) { return use_https_scheme ? "https" : "http"; }

std::string rewrite_private_prefix(std::string_view address, std::string_view web_scheme,
                                   std::string_view protocol) {
  const std::string prefix = std::string(web_scheme) + "://" + std::string(protocol) + ".";
  const std::string replacement = std::string(protocol) + "://";
  std::string out;
  out.reserve(address.size());
  std::size_t at = 0;
  for (std::size_t hit; (hit = address.find(prefix, at)) != std::string_view::npos; at = hit + prefix.size()) {
    out.append(address.substr(at, hit - at));
    out += replacement;
  }
  out.append(address.substr(at));
  return out;
}

std::string request_path(std::string_view address, std::string_view protocol) {
  address = address.substr(0, address.find_first_of("?#"));
  const std::string origin = std::string(protocol) + "://localhost";
  // Another origin gives an empty string, and so does the bare origin with no path.
  if (!address.starts_with(origin)) return {};
  return std::string(address.substr(origin.size()));
}

std::string window_origin(const Url& first_address, std::string_view web_scheme) {
  const std::string_view scheme = first_address.scheme();
  if (scheme == "data") return "null";
  if (scheme != "http" && scheme != "https")
    return std::string(web_scheme) + "://" + std::string(scheme) + ".localhost";
  if (!first_address.has_host() || first_address.host().empty()) return "null";
  std::string origin = std::string(scheme) + "://" + std::string(first_address.host());
  if (const auto port = first_address.port()) origin += ":" + std::to_string(*port);
  return origin;
}

}  // namespace sash
