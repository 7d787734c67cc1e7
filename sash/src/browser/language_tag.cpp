/*
 * Turns a POSIX locale name into a hyphenated language tag: "de_DE.UTF-8" loses its encoding and
 * becomes "de-DE".
 */
#include "sash/browser/language_tag.hpp"

#include <cctype>

namespace sash {

std::optional<std::string> language_tag(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty() || locale == "C" || locale == "POSIX") return std::nullopt;
  std::string tag;
  for (char c : locale) {
    if (c == '_') c = '-';
    // Any other character rejects the whole name rather than being dropped.
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-')) return std::nullopt;
    tag += c;
  }
  if (tag.size() > 32 || tag.front() == '-') return std::nullopt;
  return tag;
}

}  // namespace sash
