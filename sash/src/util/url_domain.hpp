// Domain names as URL hosts.
#pragma once

#include <string>
#include <string_view>

#include "sash/result.hpp"

namespace sash::url {

// The ASCII form of a (percent-decoded) domain, as the URL Standard's
// domain-to-ASCII gives it: an ASCII domain lowered, any other mapped and
// checked by UTS #46 with the Standard's options (idna_domain.hpp); then the
// forbidden domain code points and an empty result refused.
Result<std::string> domain_to_ascii(std::string_view domain);

}  // namespace sash::url
