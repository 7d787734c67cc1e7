#include "util/idna_label.hpp"

#include <idn2.h>

#include <cstdlib>
#include <memory>

namespace sash::url {
namespace {

const std::string kIdnaDisallowed = idn2_strerror(IDN2_DISALLOWED);

Result<std::string> idn2_label(const std::string& label, int flags) {
  char* output = nullptr;
  const int status = idn2_to_ascii_8z(label.c_str(), &output, flags);
  const std::unique_ptr<char, decltype(&std::free)> owned(output, &std::free);
  if (status != IDN2_OK) return fail(idn2_strerror(status));
  return std::string(output);
}

}  // namespace

Result<std::string> idna_label_to_ascii(const std::string& label, bool punycode) {
  auto ascii = idn2_label(label, IDN2_NONTRANSITIONAL);
  // libidn2 judges a label's code points by IDNA2008, whose repertoire leaves
  // out symbols that UTS #46 keeps (emoji domains, "xn--ls8h"); the engine
  // hands such hosts over in Punycode. A Punycode label refused for that is
  // kept on the caller's Punycode check alone (libidn2 stops at that fault
  // before its joiner and direction checks).
  if (!ascii && punycode && ascii.error() == kIdnaDisallowed)
    ascii = idn2_label(label, IDN2_NONTRANSITIONAL | IDN2_NO_ALABEL_ROUNDTRIP);
  return ascii;
}

}  // namespace sash::url
