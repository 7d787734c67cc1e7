/*
 * Reduces locale names to the distinct languages for spell checking, keeping their order and
 * dropping encodings, modifiers and unusable names.
 */
#include "sash/browser/spelling_languages.hpp"

#include <algorithm>
#include <cctype>

namespace sash {
namespace {

bool plain_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

}  // namespace

std::vector<std::string> spelling_languages(const std::vector<std::string_view>& locale_names) {
  std::vector<std::string> out;
  for (std::string_view name : locale_names) {
    name = name.substr(0, name.find_first_of(".@"));
    if (name == "C" || name == "POSIX" || !plain_name(name)) continue;
    const bool language_only = name.find('_') == std::string_view::npos;
    // With "en_US" kept, a later "en" is covered and dropped; in the reverse order both stay.
    const bool covered = std::any_of(out.begin(), out.end(), [&](const std::string& kept) {
      return kept == name || (language_only && kept.starts_with(std::string(name) + "_"));
    });
    if (!covered) out.emplace_back(name);
  }
  // A fallback, so that the result is never empty.
  if (out.empty()) out.emplace_back("en_US");
  return out;
}

}  // namespace sash
