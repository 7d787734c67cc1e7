// Lexical operations on the platform's path texts: POSIX paths on Linux,
// drive-letter paths with "\" (and "/") on Windows. Nothing here touches the
// file system: ".." is removed by text alone, links are not followed.
// The behaviour described is Linux's; linux/path_text.cpp and
// windows/path_text.cpp say where Windows differs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sash::path_text {

// The separator of a path's parts ("/", "\") and of the paths in a list
// (":", ";").
std::string_view separator();
std::string_view delimiter();

// Why `path` cannot be handled as a path of this machine, or nothing when it
// can. On Windows a UNC or device path ("\\server\share", "\\?\C:\")
// names another machine or bypasses the path rules, and is refused.
std::optional<std::string> not_local(std::string_view path);

bool is_absolute(std::string_view path);

// Repeated "/" and "." go, ".." removes the part before it ("/.." is "/",
// a relative path keeps its leading ".."), no trailing "/"; "" becomes ".".
std::string normalize(std::string_view path);

// Each piece is appended after a "/"; an absolute piece starts over, as the
// system would read it; empty pieces are skipped. No normalisation.
std::string join(const std::vector<std::string>& pieces);

// The pieces joined onto the working directory, then normalised.
std::string resolve(const std::vector<std::string>& pieces, std::string_view current);

// As POSIX dirname and basename: trailing "/" are ignored; "a" has the
// directory ".", "/" is its own directory and name.
std::string dirname(std::string_view path);
std::string basename(std::string_view path, std::optional<std::string_view> suffix = std::nullopt);

// The text after the last "." of the name, without the dot; "" when the name
// has none or only a leading one (".profile").
std::string extname(std::string_view path);

// For the platform files: `root` followed by the parts of `rest` (split at any
// of `separators`) joined by `separator`, with "." and empty parts dropped and
// ".." removing the part before it; above a root (`rooted`) ".." goes, in a
// relative path a leading ".." stays. "" becomes ".".
std::string fold_dots(std::string_view root, std::string_view rest, bool rooted, std::string_view separators,
                      char separator);

}  // namespace sash::path_text
