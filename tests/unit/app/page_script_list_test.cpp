// What the page script list does in a page is run in a JavaScript engine by
// page_script_list_test.js; this is what only its length shows.
#include <gtest/gtest.h>

#include "../../../sash/src/app/page_script_list.hpp"

namespace sash {
namespace {

// Every script is one more thing the engine runs in each new document.
TEST(PageScriptList, APluginWithoutAScriptAddsNoneToThePage) {
  PageScriptInputs in;
  in.plugin_scripts = {"/*opener click*/", "/*path*/"};
  const std::size_t two = page_script_list(in).size();
  in.plugin_scripts = {"/*opener click*/", "", "/*path*/", ""};
  EXPECT_EQ(page_script_list(in).size(), two);
}

}  // namespace
}  // namespace sash
