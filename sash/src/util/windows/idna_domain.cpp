// Domain-to-ASCII on Windows, label by label: IdnToAscii maps each label that
// is not ASCII, and Punycode labels are checked here. The system follows
// transitional processing (IDNA2003), so labels where that gives another name
// than the URL Standard's are refused (has_deviation).
#include "util/idna_domain.hpp"

#include <windows.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "sash/util/windows/wide_text.hpp"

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

// Where the label that starts at `begin` ends, and the size of the separator
// there: a full stop, or one of the three that domain mapping turns into one
// (ideographic, full-width and half-width ideographic full stops).
std::pair<std::size_t, std::size_t> next_label_end(std::string_view domain, std::size_t begin) {
  static constexpr std::string_view kWideStops[] = {"\xE3\x80\x82", "\xEF\xBC\x8E", "\xEF\xBD\xA1"};
  for (std::size_t i = begin; i < domain.size(); ++i) {
    if (domain[i] == '.') return {i, 1};
    for (std::string_view stop : kWideStops)
      if (domain.substr(i).starts_with(stop)) return {i, stop.size()};
  }
  return {domain.size(), 0};
}

// True when `label` (without "xn--") is Punycode that decodes to a label with
// at least one non-ASCII code point and none that no domain may hold. The full
// IDNA validity table is not applied.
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

// The deviation characters: where transitional processing (IDNA2003, which
// IdnToAscii follows) and the URL Standard's non-transitional processing
// give different names. Mapping them the system's way would make "faß" the
// host "fass", another site than the engine's "xn--fa-hia", so such a label
// is refused instead. A Punycode label already is the one ASCII name both
// give, and is taken as written.
bool has_deviation(std::wstring_view label) {
  for (const wchar_t c : label)
    if (c == L'\u00DF' || c == L'\u03C2' || c == L'\u200C' || c == L'\u200D') return true;
  return false;
}

// One label by the system. Unassigned code points are left to the URL
// parser's own checks; STD3 rules are not the URL Standard's.
Result<std::string> system_label_to_ascii(const std::string& label) {
  const std::wstring wide = windows::to_wide(label);
  if (has_deviation(wide)) return fail("the label holds a character that this system maps otherwise (\u00DF, \u03C2, ZWNJ or ZWJ)");
  const int size = static_cast<int>(wide.size());
  const int needed = IdnToAscii(IDN_ALLOW_UNASSIGNED, wide.c_str(), size, nullptr, 0);
  if (needed <= 0) return fail(windows::os_error_text(GetLastError()));
  std::wstring out(static_cast<std::size_t>(needed), L'\0');
  const int n = IdnToAscii(IDN_ALLOW_UNASSIGNED, wide.c_str(), size, out.data(), needed);
  if (n <= 0) return fail(windows::os_error_text(GetLastError()));
  out.resize(static_cast<std::size_t>(n));
  return windows::to_utf8(out);
}

// One label of a name that is not all ASCII. Plain ASCII labels only change
// case: the checks the URL Standard leaves off (hyphen places, DNS lengths,
// STD3 rules) are the only ones that could refuse them. A Punycode label is
// checked here, since the system would take it as written.
Result<std::string> label_to_ascii(std::string_view label) {
  const bool punycode = label.size() >= 4 && ascii_lower(label.substr(0, 4)) == "xn--";
  if (is_ascii(label) && !punycode) return ascii_lower(label);
  if (label.find('\0') != std::string_view::npos) return fail("forbidden character in host");
  const std::string input = punycode ? ascii_lower(label) : std::string(label);
  if (punycode && (!is_ascii(label) || !is_valid_punycode(std::string_view(input).substr(4))))
    return fail("invalid Punycode label in host");
  auto ascii = punycode ? Result<std::string>(input) : system_label_to_ascii(input);
  if (!ascii) return fail("invalid international domain name: " + ascii.error());
  return ascii;
}

}  // namespace

Result<std::string> idna_to_ascii(std::string_view domain) {
  std::string ascii;
  ascii.reserve(domain.size());
  bool first = true;
  for (std::size_t begin = 0;;) {
    const auto [end, separator_size] = next_label_end(domain, begin);
    if (!first) ascii += '.';
    first = false;
    auto label = label_to_ascii(domain.substr(begin, end - begin));
    if (!label) return label;
    ascii += *label;
    if (end == domain.size()) break;
    begin = end + separator_size;
  }
  return ascii;
}

}  // namespace sash::url
