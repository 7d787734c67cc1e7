// The host of a URL: domain, IPv4, IPv6 or, for non-special schemes, opaque.
#pragma once

#include <string>
#include <string_view>

#include "sash/result.hpp"

namespace sash::url {

// Parses the host text as it stands in the URL and returns its serialisation
// ("example.com", "127.0.0.1", "[::1]", or the opaque host percent-encoded).
// `opaque` is set for non-special schemes, whose hosts are not domains.
Result<std::string> parse_host(std::string_view text, bool opaque);

}  // namespace sash::url
