#include "sash/app/desktop_scheme.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace sash {
namespace {

// What the engine loads in a view: the web's own schemes and the two the
// framework serves (its private origin and the bridge endpoint).
constexpr std::array<std::string_view, 9> kShownInView = {"http", "https", "file",  "about", "data",
                                                         "blob", "javascript", "sash", "ipc"};

}  // namespace

std::optional<std::string> scheme_for_desktop(std::string_view address) {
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
  if (std::find(kShownInView.begin(), kShownInView.end(), scheme) != kShownInView.end()) return std::nullopt;
  return scheme;
}

}  // namespace sash
