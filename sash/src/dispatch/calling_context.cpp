#include "sash/dispatch/dispatch.hpp"

namespace sash {

CallingContext classify_caller(const Url& page_address, const PrivateOrigin& origin) {
  std::string_view scheme = origin.scheme;
  // A private origin at a web address is reachable in both its http and https
  // forms; a page is compared with the form of its own kind.
  if (scheme == "http" || scheme == "https") scheme = page_address.scheme() == "https" ? "https" : "http";
  if (!page_address.empty() && page_address.scheme() == scheme && page_address.has_host() &&
      page_address.host() == origin.host)
    return CallingContext::local();
  return CallingContext::remote(page_address);
}

}  // namespace sash
