/*
 * Reads and writes the IP addresses a URL host may hold. For IPv4, ends_in_number decides whether
 * a host must be an address, and parse_ipv4 then packs one to four parts into 32 bits, highest
 * byte first. For IPv6, parse_ipv6 takes the text without brackets and fills eight 16-bit pieces,
 * which serialise_ipv6 writes in their shortest form.
 */
#include "util/url_ip.hpp"

#include <optional>
#include <vector>

namespace sash::url {
namespace {

constexpr int kEnd = -1;

// Keeps empty parts: "1." gives "1" and "", and empty text gives one empty part, so back() is
// valid on the result.
std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

int digit_value(char c, int radix) {
  int v;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  else return -1;
  return v < radix ? v : -1;
}

// One part of an IPv4 address. Any value above 2^32 is refused by the caller,
// so the value saturates there instead of overflowing on long digit runs.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int radix = 10;
  // The prefix picks the radix: "0x1f" is 31 and "017" is 15. A bare "0x" has no digits left and
  // counts as 0, as does "0" itself, which is too short for the octal case.
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    radix = 16;
  } else if (text.size() >= 2 && text[0] == '0') {
    text.remove_prefix(1);
    radix = 8;
  }
  // At 2^33 the cap lies above every limit parse_ipv4 tests, and multiplying it by 16 still fits
  // in 64 bits.
  constexpr std::uint64_t kCap = std::uint64_t{1} << 33;
  std::uint64_t value = 0;
  for (char c : text) {
    const int d = digit_value(c, radix);
    if (d < 0) return std::nullopt;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
    if (value > kCap) value = kCap;
  }
  return value;
}

bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ends_in_number(std::string_view host) {
  auto parts = split_dots(host);
  // One trailing dot is allowed, so "1.2.3.4." still ends in a number.
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (!last.empty()) {
    bool digits = true;
    for (char c : last) digits = digits && is_ascii_digit(c);
    // All digits is enough even where the number does not parse: "a.09" is bad octal, yet it must
    // go to parse_ipv4 and fail there.
    if (digits) return true;
  }
  return parse_ipv4_number(last).has_value();
}

Result<std::uint32_t> parse_ipv4(std::string_view host) {
  auto parts = split_dots(host);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return fail("invalid IPv4 address");
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    const auto n = parse_ipv4_number(part);
    if (!n) return fail("invalid IPv4 address");
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return fail("invalid IPv4 address");
  // The last part fills the bytes the others left: 32 bits alone, 8 after three parts.
  const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return fail("invalid IPv4 address");
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

std::string serialise_ipv4(std::uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift) out += '.';
  }
  return out;
}

// piece is the next slot to fill and p the read position. compress holds the slot after "::", and
// the pieces from there on are moved to the end once all the text is read.
Result<Ipv6> parse_ipv6(std::string_view text) {
  const Error invalid{"invalid IPv6 address"};
  Ipv6 address{};
  std::size_t piece = 0, p = 0;
  std::optional<std::size_t> compress;
  const auto at = [&](std::size_t i) -> int {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : kEnd;
  };

  if (at(p) == ':') {
    if (at(p + 1) != ':') return invalid;
    p += 2;
    // Skips one slot, which stays zero: "::" stands for at least one zero piece.
    compress = ++piece;
  }
  while (at(p) != kEnd) {
    if (piece == 8) return invalid;
    // The piece before has already consumed its own ":", so a colon here is the second of a "::",
    // and only one of those may appear.
    if (at(p) == ':') {
      if (compress) return invalid;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    // Four hex digits at most keep the value within 16 bits; a fifth, as in "12345", is refused
    // below as an unexpected character.
    while (length < 4 && at(p) != kEnd && digit_value(static_cast<char>(at(p)), 16) >= 0) {
      value = value * 16 + static_cast<unsigned>(digit_value(static_cast<char>(at(p)), 16));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      // An embedded IPv4 address fills the last two pieces.
      if (length == 0) return invalid;
      // The digits just read as hex belong to a decimal number, so go back and read them again.
      p -= length;
      if (piece > 6) return invalid;
      int numbers_seen = 0;
      while (at(p) != kEnd) {
        std::optional<unsigned> part;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) ++p;
          else return invalid;
        }
        if (!is_ascii_digit(at(p))) return invalid;
        while (is_ascii_digit(at(p))) {
          const unsigned n = static_cast<unsigned>(at(p) - '0');
          if (!part) part = n;
          else if (*part == 0) return invalid;  // no leading zeros
          else part = *part * 10 + n;
          if (*part > 255) return invalid;
          ++p;
        }
        // Two decimal numbers share a piece: 127 then 0 gives 127 * 256 + 0 = 0x7f00. The digit
        // check above ensures that part is set.
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *part);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return invalid;
      break;
    }
    if (at(p) == ':') {
      ++p;
      // A single colon may not end the address: "1:" fails, while "1::" goes on to the compression
      // branch.
      if (at(p) == kEnd) return invalid;
    } else if (at(p) != kEnd) {
      return invalid;
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    // Move the pieces after "::" to the end; the zeros between are the compressed run.
    std::size_t swaps = piece - *compress;
    piece = 7;
    // For "::1" the 1 was stored in slot 1 with compress 1, so one swap moves it to slot 7 and
    // leaves a zero behind. Going from the back keeps the order of the pieces.
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return invalid;
  }
  return address;
}

std::string serialise_ipv6(const Ipv6& address) {
  std::optional<std::size_t> compress;
  // Starting at 1 means a lone zero piece is written as "0", and the strict comparison keeps the
  // first of equally long runs.
  std::size_t best = 1;
  for (std::size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best) {
      best = j - i;
      compress = i;
    }
    i = j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  bool ignore_zero = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore_zero && address[i] == 0) continue;
    ignore_zero = false;
    if (compress == i) {
      // Past the first piece, the one before has already written a ":", so a single one completes
      // the "::".
      out += i == 0 ? "::" : ":";
      ignore_zero = true;
      continue;
    }
    std::string piece;
    // Puts the lowest hex digit in first and each higher one before it, so no leading zeros
    // appear; a zero piece stays empty and is written as "0" below.
    for (unsigned v = address[i]; v; v >>= 4) piece.insert(piece.begin(), kHex[v & 0xF]);
    out += piece.empty() ? "0" : piece;
    if (i != 7) out += ':';
  }
  return out;
}

}  // namespace sash::url
