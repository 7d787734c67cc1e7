#include "sash/browser/desktop_scheme.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace sash {
namespace {

// What the engine loads in a view besides the schemes the host serves.
constexpr std::array<std::string_view, 7> kWebSchemes = {"http", "https", "file", "about", "data", "blob", "javascript"};

}  // namespace

std::optional<std::string> scheme_for_desktop(std::string_view address, std::span<const std::string_view> own_schemes) {
  const auto colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(address[i]);
    // RFC 3986: a letter, then letters, digits, "+", "-" and ".".
    const bool allowed = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
    if (!allowed) return std::nullopt;
    scheme += static_cast<char>(std::tolower(c));
  }
  const auto shown = [&](auto schemes) { return std::find(schemes.begin(), schemes.end(), scheme) != schemes.end(); };
  if (shown(std::span(kWebSchemes)) || shown(own_schemes)) return std::nullopt;
  return scheme;
}

}  // namespace sash
