// The program's own texts in the user's language: the framework's message
// catalogue (domain "sash"), chosen from the locale as the engine's language
// is, with English where no catalogue has a text. Only what a person reads
// on screen is marked; what pages receive from the bridge, the lines on
// standard error and the window title are the system's own and never change.
//
// Marking: tr("text"), trc("context", "text") where one English word means
// two things, trn("one", "many", n) where a number is shown. Placeholders
// are named ("{host}") so translators can move them; fill() puts values in.
#pragma once

#include <libintl.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "sash/browser/shown_text.hpp"

namespace sash::gtk {

inline constexpr const char* kTextDomain = "sash";

// Binds the catalogue folder for every later text.
void use_translations(const std::filesystem::path& locale_folder);
// The catalogue folder for the running program: share/locale beside its
// bin/, as installed and as the build tree lays it out.
std::filesystem::path program_locale_folder();

inline const char* tr(const char* text) { return dgettext(kTextDomain, text); }

// gettext keeps a context as "context\004text"; the English text comes back untranslated.
const char* trc(const char* context, const char* text);

inline std::string trn(const char* one, const char* many, unsigned long n) {
  return dngettext(kTextDomain, one, many, n);
}

// `text` with each "{name}" replaced by its value; names not listed stay.
using sash::TextValues;
inline std::string fill(std::string_view text, TextValues values) { return fill_text(text, values); }

}  // namespace sash::gtk
