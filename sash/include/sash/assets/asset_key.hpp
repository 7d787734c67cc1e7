// Turning a request path into the key the asset table is indexed by.
#pragma once

#include <string>
#include <string_view>

namespace sash {

// Splits `path` at "/" and "\", drops empty and "." segments, keeps ".."
// segments as they are (never resolved, so they can never match a key), and
// joins the rest behind "/". A drive prefix ("C:") is an ordinary first
// segment here, so it stays in front. "/" alone when nothing is left.
std::string asset_key(std::string_view path);

}  // namespace sash
