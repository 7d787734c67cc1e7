/*
 * Checks the order, the text and the frame scope of the scripts that page_script_list builds from
 * a PageScriptInputs. The tests fill the inputs, build the list and compare entries by index,
 * because position is part of the result: 0 to 4 come from the bridge, then the plugin scripts,
 * then the API scripts. Expected bridge text comes from calling the bridge functions with the same
 * params.
 */
#include <gtest/gtest.h>

#include "../../../sash/src/app/page_script_list.hpp"

namespace sash {
namespace {

TEST(PageScriptList, RunsInTheFixedOrder) {
  PageScriptInputs in;
  in.params.invoke_key = "0123456789abcdefghij";
  in.params.window_label = "main";
  in.params.webview_label = "main";
  in.plugin_scripts = {"/*opener click*/", "", "/*path*/"};
  in.global_api_scripts = {"/*global api*/"};
  in.plugin_api_scripts = {"/*opener api*/"};
  const auto list = page_script_list(in);

  // Nine is five bridge scripts, two of the three plugin scripts, one global API script and one
  // plugin API script. The assertion ends the test before the indexes below could run past the
  // end.
  ASSERT_EQ(list.size(), 9u);
  // Script 0 in every frame, the rest in the top document.
  EXPECT_EQ(list[0].source, bridge::ipc_script());
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].all_frames, i == 0) << i;
  EXPECT_EQ(list[1].source, bridge::marker_script());
  EXPECT_EQ(list[2].source, bridge::transport_script(in.params));
  EXPECT_EQ(list[3].source, bridge::metadata_script(in.params));
  EXPECT_EQ(list[4].source, bridge::init_script(in.params));
  EXPECT_EQ(list[5].source, "(function () { /*opener click*/ })();");
  EXPECT_EQ(list[6].source, "(function () { /*path*/ })();");  // plugins without a script add nothing
  EXPECT_EQ(list[7].source, "/*global api*/");
  EXPECT_EQ(list[8].source, "/*opener api*/");
}

TEST(PageScriptList, ScriptRepliesChangeOnlyTheTransportAndInitialisation) {
  PageScriptInputs in;
  // Built before the flag is set, from the same inputs, so a difference between the two lists
  // comes from script_message_reply.
  const auto standard = page_script_list(in);
  in.params.script_message_reply = true;
  const auto list = page_script_list(in);
  ASSERT_EQ(list.size(), standard.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].all_frames, standard[i].all_frames) << i;
    // Entry 4 may differ but does not have to; entry 2 is checked below.
    if (i != 2 && i != 4) EXPECT_EQ(list[i].source, standard[i].source) << i;
  }
  // The transport is told where its call function is; without the choice it is not.
  EXPECT_NE(list[2].source.find("__SASH_REPLY_CALL__"), std::string::npos);
  EXPECT_EQ(standard[2].source.find("__SASH_REPLY_CALL__"), std::string::npos);
}

TEST(PageScriptList, GlobalApiOnlyWhenConfigured) {
  PageScriptInputs in;
  in.global_api_scripts = {"/*global api*/"};
  in.plugin_api_scripts = {"/*opener api*/"};
  in.with_global_api = false;
  for (const auto& script : page_script_list(in)) {
    EXPECT_NE(script.source, "/*global api*/");
    EXPECT_NE(script.source, "/*opener api*/");
  }
}

TEST(PageScriptList, InvokeKeyAndLabelsAreWrittenAsLiterals) {
  PageScriptInputs in;
  in.params.invoke_key = "ab\"cd'ef</script>";
  in.params.window_label = "ma\"in";
  in.params.webview_label = "main";
  const auto list = page_script_list(in);
  // The double quote gains a backslash, while the single quote and the closing tag stay as they
  // are.
  EXPECT_NE(list[2].source.find(R"("ab\"cd'ef</script>")"), std::string::npos) << list[2].source;
  EXPECT_NE(list[3].source.find(R"("ma\"in")"), std::string::npos) << list[3].source;
}

}  // namespace
}  // namespace sash
