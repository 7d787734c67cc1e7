// Domain names as URL hosts.
#pragma once

#include <string>
#include <string_view>

#include "sash/result.hpp"

namespace sash::url {

// The ASCII form of a (percent-decoded) domain, as the URL Standard's
// domain-to-ASCII gives it: UTS #46 mapping and checks by the platform's IDNA
// library (idna_label.hpp), label by label, with the Standard's options (no
// hyphen, length or STD3 checks), then the forbidden domain code points refused.
Result<std::string> domain_to_ascii(std::string_view domain);

// True when `label` (without "xn--") is Punycode that decodes to a label with
// at least one non-ASCII code point and none that no domain may hold. The full
// IDNA validity table is not applied.
bool is_valid_punycode(std::string_view label);

}  // namespace sash::url
