// The form of a local path that the opener's scope patterns are matched
// against, by platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sash::opener {

// "." and ".." resolved by text, so that "*" in an entry such as
// "/home/me/shared/*" cannot be walked out of with "..". On Windows the
// separators become "\" and the drive letter upper case ("c:/x" is
// "C:\x"); a UNC or device path ("\\server\share\x", "//server/x",
// "\\?\C:\x") is not a local path and has no form: nothing in a scope
// allows it.
std::optional<std::string> scope_form(std::string_view path);

// The glob pattern of a scope entry's "path", as written in the
// configuration, in the terms of scope_form. On Linux the text itself. On
// Windows "\" and "/" separate a path's parts there too (rather than "\"
// escaping the next character) and the drive letter is upper case, so that
// "c:/Users/me/shared/*" and "C:\Users\me\shared\*" are the same entry.
std::string path_pattern(std::string_view written);

}  // namespace sash::opener
