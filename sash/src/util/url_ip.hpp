// IPv4 and IPv6 addresses as URL hosts: parsing and serialisation.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sash/result.hpp"

namespace sash::url {

using Ipv6 = std::array<std::uint16_t, 8>;

// True when the host's last label is a number, which makes the host an IPv4
// address (or an error) rather than a domain.
bool ends_in_number(std::string_view host);

// Dotted IPv4 in any of the forms browsers take: 1 to 4 parts, each decimal,
// octal ("0" prefix) or hexadecimal ("0x" prefix), the last filling the rest.
Result<std::uint32_t> parse_ipv4(std::string_view host);
std::string serialise_ipv4(std::uint32_t address);

// The text between "[" and "]".
Result<Ipv6> parse_ipv6(std::string_view text);
// Lower-case hex pieces, the first longest run of two or more zero pieces as "::".
std::string serialise_ipv6(const Ipv6& address);

}  // namespace sash::url
