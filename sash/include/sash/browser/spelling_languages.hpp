// The dictionaries the view's spelling check uses, from the user's locale.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sash {

// The user's locale names, most preferred first ("de_AT.UTF-8@euro", "de_AT",
// "de", "C"), as dictionary names ("de_AT"), each once. Names without a
// country ("de") are left out when a longer form of the same language came
// first, since dictionaries are named by language and country. With no
// language chosen ("C", "POSIX") the check uses English.
std::vector<std::string> spelling_languages(const std::vector<std::string_view>& locale_names);

}  // namespace sash
