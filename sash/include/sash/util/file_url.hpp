// What a file URL from another program (a drop's text/uri-list) names on
// this machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sash {

// The absolute POSIX path of a file URL that names a file of this machine:
// no host or "localhost" ("file:///p", "file://localhost/p"). A file of
// another machine ("file://otherhost/p"), another scheme, or a path that
// cannot be a file name (an encoded "/" or NUL) gives nothing. Bytes that are
// not UTF-8 become U+FFFD: pages get text.
std::optional<std::string> local_file_path(std::string_view url);

}  // namespace sash
