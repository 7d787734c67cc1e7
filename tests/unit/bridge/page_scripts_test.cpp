/*
 * Checks the scripts that are made by writing the values of a BridgeScriptParams into templates.
 * fill_template puts values in place of placeholders and js_string turns text into a quoted
 * literal; the page script tests then look for short fragments of the finished scripts rather than
 * comparing them whole. They also hold the invoke key to the transport script alone.
 */
#include <gtest/gtest.h>

#include "bridge/script_template.hpp"
#include "sash/bridge/names.hpp"
#include "sash/bridge/page_scripts.hpp"

namespace sash::bridge {
namespace {

bool has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// The key holds a double quote and ends in a backslash, which would escape the closing quote if
// written raw; the webview label ends in U+2028. The operating system and path fields keep their
// defaults, which the checks for "linux" and "/" rely on.
BridgeScriptParams params() {
  BridgeScriptParams p;
  p.invoke_key = "k\"ey'</script>\\";
  p.window_label = "main";
  p.webview_label = "main\xE2\x80\xA8";
  return p;
}

TEST(FillTemplate, ReplacesInOnePass) {
  // The value of A is itself the placeholder of B and must come out untouched; a second pass would
  // turn it into "bee". AB begins with the name A, so names have to match whole.
  const TemplateValues values = {{"A", "__SASH_TEMPLATE_B__"}, {"B", "bee"}, {"AB", "ab"}};
  EXPECT_EQ(fill_template("x(__SASH_TEMPLATE_A__, __SASH_TEMPLATE_B__, __SASH_TEMPLATE_AB__)", values),
            "x(__SASH_TEMPLATE_B__, bee, ab)");
  // A name without a value and a placeholder that never ends both stay as written.
  EXPECT_EQ(fill_template("__SASH_TEMPLATE_C__ __SASH_TEMPLATE_", values), "__SASH_TEMPLATE_C__ __SASH_TEMPLATE_");
  EXPECT_EQ(fill_template("", values), "");
}

TEST(JsString, QuotesAnyTextSafely) {
  EXPECT_EQ(js_string("main"), "\"main\"");
  EXPECT_EQ(js_string("a\"b\\c\n\xE2\x80\xA8\xC3\xA9"), R"("a\"b\\c\n\u2028\u00e9")");
  EXPECT_EQ(js_string("\xFF"), R"("\ufffd")");
}

TEST(PageScripts, WriteEveryValueInAndLeaveNoPlaceholder) {
  const BridgeScriptParams p = params();
  const std::string scripts[] = {ipc_script(),       marker_script(), transport_script(p), metadata_script(p),
                                 init_script(p),     path_script(p),  global_api_script()};
  for (const auto& script : scripts) EXPECT_FALSE(has(script, "__SASH_TEMPLATE_")) << script.substr(0, 200);

  const std::string transport = transport_script(p);
  EXPECT_TRUE(has(transport, R"(var invokeKey = "k\"ey'</script>\\";)"));
  EXPECT_TRUE(has(transport, R"(var osName = "linux";)"));
  EXPECT_TRUE(has(transport, "var useHttpsScheme = false;"));
  EXPECT_TRUE(has(transport, R"(var channelFetchCommand = "plugin:__SASH_CHANNEL__|fetch";)"));

  const std::string metadata = metadata_script(p);
  EXPECT_TRUE(has(metadata, R"(currentWindow: { label: "main" })"));
  EXPECT_TRUE(has(metadata, R"(currentWebview: { label: "main\u2028" })"));

  // The changes go into a copy, so `p` still has its defaults for the "/" check further down.
  BridgeScriptParams windows = p;
  windows.os_name = "windows";
  windows.use_https_scheme = true;
  windows.path_separator = "\\";
  windows.path_delimiter = ";";
  EXPECT_TRUE(has(init_script(windows), R"(var osName = "windows";)"));
  EXPECT_TRUE(has(init_script(windows), "var useHttpsScheme = true;"));
  EXPECT_TRUE(has(path_script(windows), R"(sep: "\\",)"));
  EXPECT_TRUE(has(path_script(windows), R"(delimiter: ";")"));
  EXPECT_TRUE(has(path_script(p), R"(sep: "/",)"));

  // The script must contain kPostFunction as a quoted name, so changing one without the other
  // fails here.
  EXPECT_TRUE(has(ipc_script(), "\"" + std::string(kPostFunction) + "\""));
}

TEST(PageScripts, KeepTheInvokeKeyOutOfEveryScriptButTheTransport) {
  const BridgeScriptParams p = params();
  for (const auto& script : {ipc_script(), marker_script(), metadata_script(p),
                             init_script(p), path_script(p), global_api_script()}) {
    // The search is for the key as js_string writes it, with a backslash before the quote. A
    // search for the raw key would find nothing even in a script that held it.
    EXPECT_FALSE(has(script, "k\\\"ey")) << script.substr(0, 200);
  }
}

TEST(PageScripts, FreezeThePrototypeFirstOnlyWhenAsked) {
  BridgeScriptParams p = params();
  EXPECT_FALSE(has(init_script(p), "Object.freeze(Object.prototype)"));
  p.freeze_prototype = true;
  // Being somewhere in the script is not enough: statements placed before the freeze would run
  // while the prototype could still be changed.
  EXPECT_TRUE(init_script(p).starts_with("Object.freeze(Object.prototype);\n"));
}

}  // namespace
}  // namespace sash::bridge
