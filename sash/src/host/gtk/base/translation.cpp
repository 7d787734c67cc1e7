#include "base/translation.hpp"

#include <string>

namespace sash::gtk {

void use_translations(const std::filesystem::path& locale_folder) {
  bindtextdomain(kTextDomain, locale_folder.c_str());
  bind_textdomain_codeset(kTextDomain, "UTF-8");
  // The browser area's texts (client certificates) come from the same catalogue.
  set_text_lookup(&tr);
}

std::filesystem::path program_locale_folder() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "/usr/share/locale";
  return (program.parent_path() / SASH_LOCALE_FROM_PROGRAM).lexically_normal();
}

const char* trc(const char* context, const char* text) {
  const std::string key = std::string(context) + '\004' + text;
  const char* translated = dgettext(kTextDomain, key.c_str());
  // Untranslated, gettext hands back the key itself, which lives only here.
  return translated == key.c_str() ? text : translated;
}


}  // namespace sash::gtk
