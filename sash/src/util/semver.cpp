#include "sash/util/semver.hpp"

#include <algorithm>
#include <limits>

namespace sash {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool all_digits(std::string_view s) { return std::all_of(s.begin(), s.end(), is_digit); }

// Names a byte for an error text; bytes that would not print are given in hex
// so the message stays readable whatever the input held.
std::string describe(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 0x20 && b <= 0x7E) return std::string("character '") + c + "'";
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("byte 0x") + kHex[b >> 4] + kHex[b & 0xF];
}

// One of major, minor and patch: the digits of `text` up to the first byte not
// in `ends`, which must then be where the number stops.
Result<std::uint64_t> parse_number(std::string_view& text, std::string_view name,
                                   std::string_view ends) {
  std::size_t n = 0;
  while (n < text.size() && ends.find(text[n]) == std::string_view::npos) ++n;
  const std::string_view digits = text.substr(0, n);
  if (digits.empty()) return fail("empty " + std::string(name));
  for (char c : digits)
    if (!is_digit(c)) return fail("unexpected " + describe(c) + " in " + std::string(name));
  if (digits.size() > 1 && digits[0] == '0') return fail("leading zero in " + std::string(name));
  std::uint64_t value = 0;
  for (char c : digits) {
    const auto d = static_cast<std::uint64_t>(c - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - d) / 10)
      return fail(std::string(name) + " does not fit in 64 bits");
    value = value * 10 + d;
  }
  text.remove_prefix(n);
  return value;
}

// Dot-separated identifiers, each non-empty and from [0-9A-Za-z-].
Result<std::vector<std::string>> parse_identifiers(std::string_view text, std::string_view kind,
                                                   bool numeric_without_leading_zero) {
  std::vector<std::string> out;
  for (;;) {
    const std::size_t dot = text.find('.');
    const std::string_view id = text.substr(0, dot);
    if (id.empty()) return fail("empty " + std::string(kind) + " identifier");
    for (char c : id)
      if (!is_identifier_char(c))
        return fail("unexpected " + describe(c) + " in " + std::string(kind) + " identifier");
    if (numeric_without_leading_zero && id.size() > 1 && id[0] == '0' && all_digits(id))
      return fail("leading zero in numeric " + std::string(kind) + " identifier");
    out.emplace_back(id);
    if (dot == std::string_view::npos) return out;
    text.remove_prefix(dot + 1);
  }
}

// Numeric identifiers carry no leading zeros, so the longer one is larger and
// equal lengths compare digit by digit; this holds beyond 64 bits too.
int compare_numeric(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return (c > 0) - (c < 0);
}

int compare_identifier(std::string_view a, std::string_view b) {
  const bool a_num = all_digits(a), b_num = all_digits(b);
  if (a_num && b_num) return compare_numeric(a, b);
  if (a_num != b_num) return a_num ? -1 : 1;  // numeric identifiers rank lower
  const int c = a.compare(b);
  return (c > 0) - (c < 0);
}

template <class T>
int three_way(const T& a, const T& b) {
  return (a > b) - (a < b);
}

}  // namespace

Result<SemVer> SemVer::parse(std::string_view text) {
  if (text.empty()) return fail("empty version");
  SemVer v;
  std::string_view rest = text;

  auto major = parse_number(rest, "major version", ".");
  if (!major) return Error{major.error()};
  if (rest.empty()) return fail("missing minor version");
  rest.remove_prefix(1);

  auto minor = parse_number(rest, "minor version", ".");
  if (!minor) return Error{minor.error()};
  if (rest.empty()) return fail("missing patch version");
  rest.remove_prefix(1);

  auto patch = parse_number(rest, "patch version", "-+");
  if (!patch) return Error{patch.error()};
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;

  // A "+" inside the pre-release would be a byte the identifiers refuse, so the
  // first "+" is where build metadata begins.
  if (!rest.empty() && rest.front() == '-') {
    rest.remove_prefix(1);
    const std::size_t plus = rest.find('+');
    auto pre = parse_identifiers(rest.substr(0, plus), "pre-release", true);
    if (!pre) return Error{pre.error()};
    v.pre = std::move(*pre);
    rest = plus == std::string_view::npos ? std::string_view{} : rest.substr(plus);
  }
  if (!rest.empty()) {  // rest begins with "+"
    rest.remove_prefix(1);
    auto build = parse_identifiers(rest, "build", false);
    if (!build) return Error{build.error()};
    v.build = std::move(*build);
  }
  return v;
}

std::string SemVer::to_string() const {
  std::string out =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  const auto join = [&out](char lead, const std::vector<std::string>& ids) {
    if (ids.empty()) return;
    out += lead;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (i) out += '.';
      out += ids[i];
    }
  };
  join('-', pre);
  join('+', build);
  return out;
}

int compare(const SemVer& a, const SemVer& b) {
  if (int c = three_way(a.major, b.major)) return c;
  if (int c = three_way(a.minor, b.minor)) return c;
  if (int c = three_way(a.patch, b.patch)) return c;
  // A release outranks any of its pre-releases.
  if (a.pre.empty() || b.pre.empty()) return three_way(a.pre.empty(), b.pre.empty());
  const std::size_t n = std::min(a.pre.size(), b.pre.size());
  for (std::size_t i = 0; i < n; ++i)
    if (int c = compare_identifier(a.pre[i], b.pre[i])) return c;
  return three_way(a.pre.size(), b.pre.size());
}

}  // namespace sash
