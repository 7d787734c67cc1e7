// A host name as a list of hosts to trust names it.
#pragma once

#include <string>
#include <string_view>

#include "sash/result.hpp"

namespace sash {

// The entry as the URL parser serialises its host (lower case, punycode);
// refused when it is anything but a host: a scheme, port, path, wildcard,
// list separator, an empty label, or a domain suffix (".example.com"). IPv6
// addresses, which a URL writes in brackets, are refused too.
Result<std::string> host_name(std::string_view entry);

}  // namespace sash
