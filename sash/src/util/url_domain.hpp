// Domain names as URL hosts.
#pragma once

#include <string>
#include <string_view>

#include "sash/result.hpp"

namespace sash::url {

// The ASCII form of a (percent-decoded) domain: lower case, with its
// "xn--" labels checked to be valid Punycode. Domains that need Unicode
// (IDNA) mapping are refused rather than mapped by half a table.
Result<std::string> domain_to_ascii(std::string_view domain);

// True when `label` (without "xn--") is Punycode that decodes to a label with
// at least one non-ASCII code point and none that no domain may hold. The full
// IDNA validity table is not applied.
bool is_valid_punycode(std::string_view label);

}  // namespace sash::url
