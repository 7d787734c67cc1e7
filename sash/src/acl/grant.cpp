/*
 * Decides whether a grant covers a caller's labels: one matching webview or window pattern is
 * enough, and two empty lists cover nothing.
 */
#include <algorithm>

#include "sash/acl/acl.hpp"

namespace sash {

bool Grant::covers(std::string_view window, std::string_view webview) const {
  const auto matches = [](std::string_view label) {
    return [label](const Glob& pattern) { return pattern.matches(label); };
  };
  return std::ranges::any_of(webviews, matches(webview)) || std::ranges::any_of(windows, matches(window));
}

}  // namespace sash
