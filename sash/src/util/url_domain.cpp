#include "util/url_domain.hpp"

#include <cstdint>
#include <vector>

namespace sash::url {
namespace {

// Bootstring parameters of Punycode.
constexpr std::uint32_t kBase = 36, kTMin = 1, kTMax = 26, kSkew = 38, kDamp = 700,
                        kInitialBias = 72, kInitialN = 128, kMax = 0x7FFFFFFF;

// Decoding inserts into the middle of the output, quadratic in the label's
// length; real labels are short, so a long one is refused before it costs.
constexpr std::size_t kMaxPunycodeLabel = 1024;

std::uint32_t adapt(std::uint32_t delta, std::uint32_t points, bool first) {
  delta = first ? delta / kDamp : delta / 2;
  delta += delta / points;
  std::uint32_t k = 0;
  while (delta > ((kBase - kTMin) * kTMax) / 2) {
    delta /= kBase - kTMin;
    k += kBase;
  }
  return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

int punycode_digit(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= '0' && c <= '9') return c - '0' + 26;
  return -1;
}

// Code points no domain label may hold whatever the mapping table says:
// C1 controls, private use, noncharacters and U+FFFD.
bool is_never_valid(std::uint32_t c) {
  return (c >= 0x80 && c <= 0x9F) || (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xFDD0 && c <= 0xFDEF) ||
         (c & 0xFFFE) == 0xFFFE || c == 0xFFFD || c >= 0xF0000;
}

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

bool is_valid_punycode(std::string_view label) {
  if (label.empty() || label.size() > kMaxPunycodeLabel) return false;
  std::vector<std::uint32_t> out;
  std::size_t in = 0;
  if (const std::size_t dash = label.rfind('-'); dash != std::string_view::npos) {
    for (std::size_t i = 0; i < dash; ++i) out.push_back(static_cast<unsigned char>(label[i]));
    in = dash + 1;
  }
  std::uint32_t n = kInitialN, i = 0, bias = kInitialBias;
  while (in < label.size()) {
    const std::uint32_t old_i = i;
    std::uint32_t w = 1;
    for (std::uint32_t k = kBase;; k += kBase) {
      if (in >= label.size()) return false;
      const int d = punycode_digit(label[in++]);
      if (d < 0) return false;
      const auto digit = static_cast<std::uint32_t>(d);
      if (digit > (kMax - i) / w) return false;
      i += digit * w;
      const std::uint32_t t = k <= bias ? kTMin : k >= bias + kTMax ? kTMax : k - bias;
      if (digit < t) break;
      if (w > kMax / (kBase - t)) return false;
      w *= kBase - t;
    }
    const auto points = static_cast<std::uint32_t>(out.size() + 1);
    bias = adapt(i - old_i, points, old_i == 0);
    if (i / points > kMax - n) return false;
    n += i / points;
    i %= points;
    if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) return false;
    out.insert(out.begin() + i, n);
    ++i;
  }
  // A label that stands for plain ASCII, holds a dot, or is itself "xn--"
  // again is not the canonical form of any domain.
  if (out.size() >= 4 && out[0] == 'x' && out[1] == 'n' && out[2] == '-' && out[3] == '-')
    return false;
  bool any_non_ascii = false;
  for (std::uint32_t c : out) {
    if (c == '.' || is_never_valid(c)) return false;
    any_non_ascii = any_non_ascii || c >= 0x80;
  }
  return any_non_ascii;
}

Result<std::string> domain_to_ascii(std::string_view domain) {
  std::string ascii;
  ascii.reserve(domain.size());
  for (char ch : domain) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80) return fail("internationalised domain names are not supported");
    ascii += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : ch;
  }
  for (char ch : ascii)
    if (is_forbidden_domain_byte(static_cast<unsigned char>(ch)))
      return fail("forbidden character in host");
  for (std::size_t begin = 0; begin <= ascii.size();) {
    std::size_t end = ascii.find('.', begin);
    if (end == std::string::npos) end = ascii.size();
    const std::string_view label = std::string_view(ascii).substr(begin, end - begin);
    if (label.starts_with("xn--") && !is_valid_punycode(label.substr(4)))
      return fail("invalid Punycode label in host");
    begin = end + 1;
  }
  if (ascii.empty()) return fail("empty host");
  return ascii;
}

}  // namespace sash::url
