#include "sash/browser/single_sign_on.hpp"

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

}  // namespace sash
