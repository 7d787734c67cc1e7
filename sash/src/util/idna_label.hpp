// One domain label in ASCII form by UTS #46 (non-transitional processing,
// joiner and bidi checks, no STD3 rules), as the platform's IDNA library
// gives it: libidn2 on Linux, the system's IdnToAscii on Windows.
#pragma once

#include <string>

#include "sash/result.hpp"

namespace sash::url {

// `label` is lower case when it is Punycode ("xn--..."); then `punycode` is
// true and the caller has already checked that it decodes to a label that may
// be a domain's. Fails with the library's reason.
Result<std::string> idna_label_to_ascii(const std::string& label, bool punycode);

}  // namespace sash::url
