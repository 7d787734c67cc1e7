#include "util/idna_label.hpp"

#include <windows.h>

#include "sash/util/windows/wide_text.hpp"

namespace sash::url {
namespace {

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

}  // namespace

Result<std::string> idna_label_to_ascii(const std::string& label, bool /*punycode*/) {
  const std::wstring wide = windows::to_wide(label);
  if (has_deviation(wide)) return fail("the label holds a character that this system maps otherwise (\u00DF, \u03C2, ZWNJ or ZWJ)");
  // Unassigned code points are left to the URL parser's own checks, as on
  // Linux; STD3 rules are not the URL Standard's.
  const int size = static_cast<int>(wide.size());
  const int needed = IdnToAscii(IDN_ALLOW_UNASSIGNED, wide.c_str(), size, nullptr, 0);
  if (needed <= 0) return fail(windows::os_error_text(GetLastError()));
  std::wstring out(static_cast<std::size_t>(needed), L'\0');
  const int n = IdnToAscii(IDN_ALLOW_UNASSIGNED, wide.c_str(), size, out.data(), needed);
  if (n <= 0) return fail(windows::os_error_text(GetLastError()));
  out.resize(static_cast<std::size_t>(n));
  return windows::to_utf8(out);
}

}  // namespace sash::url
