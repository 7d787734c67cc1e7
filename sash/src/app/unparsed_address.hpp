// The line a refused navigation leaves when its address does not parse.
#pragma once

#include <string>
#include <string_view>

namespace sash {

// The address is quoted as a JSON string and cut, since it comes from a page.
std::string navigation_refused_line(std::string_view address, std::string_view parse_error);

}  // namespace sash
