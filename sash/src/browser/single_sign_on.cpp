#include "sash/browser/single_sign_on.hpp"

#include <algorithm>

#include "sash/util/host_name.hpp"

namespace sash {

std::string negotiate_trusted_uris(const std::vector<std::string>& hosts) {
  std::string value;
  for (const auto& entry : hosts) {
    const auto host = host_name(entry);
    if (!host) continue;
    for (const char* scheme : {"https://", "http://"}) value += (value.empty() ? "" : ",") + (scheme + *host);
  }
  // A scheme no request has: the library compares schemes first.
  return value.empty() ? "sash-single-sign-on-off:" : value;
}

bool single_sign_on_failed(int status, std::string_view www_authenticate, std::string_view host,
                           const std::vector<std::string>& hosts) {
  if (status != 401 || std::find(hosts.begin(), hosts.end(), host) == hosts.end()) return false;
  // Each challenge starts the header or follows a comma; a scheme is one
  // token. (A comma inside a quoted parameter may start a false token, which
  // at worst shows the words for a server that offers Negotiate anyway.)
  for (std::size_t at = 0; at < www_authenticate.size();) {
    while (at < www_authenticate.size() && (www_authenticate[at] == ' ' || www_authenticate[at] == ',')) ++at;
    const std::size_t end = std::min(www_authenticate.find_first_of(" ,", at), www_authenticate.size());
    const std::string_view scheme = www_authenticate.substr(at, end - at);
    if (std::equal(scheme.begin(), scheme.end(), std::string_view("negotiate").begin(), std::string_view("negotiate").end(),
                   [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; }))
      return true;
    at = std::min(www_authenticate.find(',', end), www_authenticate.size());
  }
  return false;
}

}  // namespace sash
