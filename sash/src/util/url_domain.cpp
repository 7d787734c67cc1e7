#include "util/url_domain.hpp"

#include "util/idna_domain.hpp"

namespace sash::url {
namespace {

bool is_forbidden_domain_byte(unsigned char c) {
  switch (c) {
    case '#': case '%': case '/': case ':': case '<': case '>': case '?': case '@':
    case '[': case '\\': case ']': case '^': case '|': case ' ': case 0x7F:
      return true;
    default:
      return c < 0x20;
  }
}

}  // namespace

Result<std::string> domain_to_ascii(std::string_view domain) {
  // An ASCII domain is only lowered, whatever UTS #46 would say of it: sites
  // with "xn--" labels that do not decode to a valid name are reachable in
  // every browser, so refusing them here would refuse real addresses.
  auto ascii = is_ascii(domain) ? Result<std::string>(ascii_lower(domain)) : idna_to_ascii(domain);
  if (!ascii) return ascii;
  if (ascii->empty()) return fail("empty host");
  for (char ch : *ascii)
    if (is_forbidden_domain_byte(static_cast<unsigned char>(ch)))
      return fail("forbidden character in host");
  return ascii;
}

}  // namespace sash::url
