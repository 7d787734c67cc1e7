// Addresses a web view cannot show: mail, telephone and any scheme another
// program on the desktop is meant to open. The view hands them to the desktop
// (after asking) and stays on its page, as a browser does.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sash {

// The scheme of `address`, in lower case, when the address is for another
// program; nothing for what the view shows itself (the web's schemes and
// `own_schemes`, those the host serves) and for text that has no scheme.
std::optional<std::string> scheme_for_desktop(std::string_view address, std::span<const std::string_view> own_schemes);

}  // namespace sash
