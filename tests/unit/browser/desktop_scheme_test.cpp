// Which addresses the view hands to another program instead of showing them.
#include <gtest/gtest.h>

#include "sash/browser/desktop_scheme.hpp"

namespace sash {
namespace {

TEST(DesktopScheme, Table) {
  struct Case {
    const char* address;
    std::optional<std::string> expected;
  } cases[] = {
      {"mailto:ada@example.com", "mailto"},
      {"tel:+441234", "tel"},
      {"MailTo:ada@example.com", "mailto"},  // schemes ignore case
      {"zoommtg://example.com/join", "zoommtg"},
      {"ms-teams:/l/chat", "ms-teams"},
      {"web+app:x", "web+app"},
      {"x.y-z+1:thing", "x.y-z+1"},
      // What the view shows itself.
      {"http://example.com/", std::nullopt},
      {"HTTPS://example.com/", std::nullopt},
      {"about:blank", std::nullopt},
      {"data:text/html,x", std::nullopt},
      {"blob:http://example.com/id", std::nullopt},
      {"file:///tmp/a.html", std::nullopt},
      {"javascript:void(0)", std::nullopt},
      {"sash://localhost/index.html", std::nullopt},
      {"ipc://localhost/greet", std::nullopt},
      // Not a scheme at all.
      {"", std::nullopt},
      {":nothing", std::nullopt},
      {"no-colon", std::nullopt},
      {"1tel:123", std::nullopt},
      {"we b:x", std::nullopt},
      {"/path:with-colon", std::nullopt},
  };
  constexpr std::string_view kServed[] = {"sash", "ipc"};
  for (const auto& c : cases) EXPECT_EQ(scheme_for_desktop(c.address, kServed), c.expected) << c.address;
}

}  // namespace
}  // namespace sash
