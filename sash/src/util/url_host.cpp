/*
 * Turns the host text of a URL into its serialised form in one of three ways: brackets mean IPv6,
 * an opaque host is checked and percent-encoded, and the rest is a domain. A domain is decoded,
 * repaired to valid UTF-8 and converted to ASCII before it is tested for being an IPv4 address.
 */
#include "util/url_host.hpp"

#include "sash/util/text.hpp"
#include "util/url_domain.hpp"
#include "util/url_ip.hpp"
#include "util/url_percent.hpp"

namespace sash::url {
namespace {

bool is_forbidden_host_byte(unsigned char c) {
  switch (c) {
    case 0x00: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':':
    case '<': case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

Result<std::string> parse_opaque_host(std::string_view text) {
  for (char c : text)
    if (is_forbidden_host_byte(static_cast<unsigned char>(c)))
      return fail("forbidden character in host");
  return percent_encode(text, EncodeSet::C0Control);
}

}  // namespace

Result<std::string> parse_host(std::string_view text, bool opaque) {
  if (text.starts_with('[')) {
    if (text.size() < 2 || !text.ends_with(']')) return fail("unclosed IPv6 address");
    auto address = parse_ipv6(text.substr(1, text.size() - 2));
    if (!address) return Error{address.error()};
    return "[" + serialise_ipv6(*address) + "]";
  }
  if (opaque) return parse_opaque_host(text);
  // Percent-escapes in a domain stand for its characters: "%41.com" is "a.com".
  auto ascii = domain_to_ascii(utf8_lossy(percent_decode(text)));
  if (!ascii) return ascii;
  if (ends_in_number(*ascii)) {
    auto address = parse_ipv4(*ascii);
    if (!address) return Error{address.error()};
    return serialise_ipv4(*address);
  }
  return ascii;
}

}  // namespace sash::url
