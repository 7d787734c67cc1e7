#include "util/idna_domain.hpp"

#include <unicode/uidna.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace sash::url {
namespace {

constexpr std::uint32_t kOptions = UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE |
                                   UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ;

// ICU always reports these; the URL Standard leaves the checks behind them
// off (CheckHyphens and VerifyDnsLength false), so they refuse nothing.
constexpr std::uint32_t kNotChecked = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                      UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                      UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

struct IdnaClose {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// One instance for the process: ICU's UTS #46 object does not change once
// made and may be used from any thread.
const UIDNA* uts46() {
  static const std::unique_ptr<UIDNA, IdnaClose> instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* idna = uidna_openUTS46(kOptions, &status);
    return std::unique_ptr<UIDNA, IdnaClose>(U_SUCCESS(status) ? idna : nullptr);
  }();
  return instance.get();
}

using Convert = int32_t (*)(const UIDNA*, const char*, int32_t, char*, int32_t, UIDNAInfo*, UErrorCode*);

struct Converted {
  std::string text;
  std::uint32_t errors = 0;  // those the URL Standard checks
};

// Nothing when ICU itself fails (no instance, no memory).
std::optional<Converted> run(std::string_view input, Convert convert) {
  const UIDNA* idna = uts46();
  if (!idna) return std::nullopt;
  Converted out;
  out.text.resize(input.size() * 4 + 64);
  for (int attempt = 0; attempt < 2; ++attempt) {
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = convert(idna, input.data(), static_cast<int32_t>(input.size()), out.text.data(),
                                   static_cast<int32_t>(out.text.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && length > 0) {
      out.text.resize(static_cast<std::size_t>(length));
      continue;
    }
    if (U_FAILURE(status)) return std::nullopt;
    out.text.resize(static_cast<std::size_t>(length));
    out.errors = info.errors & ~kNotChecked;
    return out;
  }
  return std::nullopt;
}

std::string reason(std::uint32_t errors) {
  if (errors & UIDNA_ERROR_DISALLOWED) return "a character that no domain may hold";
  if (errors & (UIDNA_ERROR_PUNYCODE | UIDNA_ERROR_INVALID_ACE_LABEL)) return "a label that is not valid Punycode";
  if (errors & UIDNA_ERROR_CONTEXTJ) return "a joiner where none may stand";
  if (errors & UIDNA_ERROR_BIDI) return "a label that mixes writing directions";
  if (errors & UIDNA_ERROR_LEADING_COMBINING_MARK) return "a label that starts with a combining mark";
  if (errors & UIDNA_ERROR_LABEL_HAS_DOT) return "a label that holds a full stop";
  return "UTS #46 error " + std::to_string(errors);
}

}  // namespace

Result<std::string> idna_to_ascii(std::string_view domain) {
  auto whole = run(domain, uidna_nameToASCII_UTF8);
  if (!whole) return fail("the international domain name could not be processed");
  // ICU applies the direction rule to every label once any label is
  // right-to-left, so a label of digits before an Arabic one ("1.\u064A")
  // fails, where the URL Standard's own cases give "1.xn--mhb". Each label of
  // the result is then checked on its own, which keeps the rule within a
  // label (and so still refuses "\u064Aa").
  if (whole->errors == UIDNA_ERROR_BIDI) {
    whole->errors = 0;
    const std::string_view text = whole->text;
    for (std::size_t begin = 0; begin < text.size();) {
      const std::size_t end = std::min(text.find('.', begin), text.size());
      if (end > begin) {
        const auto label = run(text.substr(begin, end - begin), uidna_labelToASCII_UTF8);
        if (!label) return fail("the international domain name could not be processed");
        whole->errors |= label->errors;
      }
      begin = end + 1;
    }
  }
  if (whole->errors) return fail("invalid international domain name: " + reason(whole->errors));
  return std::move(whole->text);
}

}  // namespace sash::url
