// Prints the page script lists the application gives its views, exactly as it
// makes them, as JSON, for page_script_list_test.js to run in a JavaScript
// engine in list order: in a top document and in a frame.
#include <iostream>

#include <nlohmann/json.hpp>

#include "../../../sash/src/app/page_script_list.hpp"
#include "sash/bridge/names.hpp"
#include "sash/bridge/page_scripts.hpp"

using namespace sash;
using Json = nlohmann::json;

namespace {

// Plugin scripts that write down what they find when they run.
constexpr const char* kProbe =
    "var own = 'probe';"
    " window.__probe__ = window.__probe__ || [];"
    " window.__probe__.push({script: '%', invoke: typeof (window.__SASH_BRIDGE__ || {}).invoke,"
    " api: typeof window.__SASH__, post: typeof window['__SASH_IPC_POST__']});";

std::string probe(const std::string& name) {
  static_assert(bridge::kPostFunction == "__SASH_IPC_POST__");
  std::string script = kProbe;
  script.replace(script.find('%'), 1, name);
  return script;
}

Json listed(const PageScriptInputs& inputs) {
  Json list = Json::array();
  for (const auto& script : page_script_list(inputs)) list.push_back({{"source", script.source}, {"allFrames", script.all_frames}});
  return list;
}

}  // namespace

int main() {
  PageScriptInputs in;
  // Values that would break out of a string literal written in carelessly.
  in.params.invoke_key = "ab\"cd'ef</script>\\";
  in.params.window_label = "ma\"in'\xE2\x80\xA8";
  in.params.webview_label = "view</script>";
  in.plugin_scripts = {probe("first plugin"), "", probe("second plugin")};
  const std::string global_api = bridge::global_api_script();
  in.global_api_scripts = {global_api};
  // A plugin's API extends the framework's global object.
  in.plugin_api_scripts = {"window.__SASH__.probe = {ran: true};"};

  PageScriptInputs replies = in;
  replies.params.script_message_reply = true;
  PageScriptInputs bare = in;
  bare.with_global_api = false;

  const Json out = {
      {"invokeKey", in.params.invoke_key},
      {"windowLabel", in.params.window_label},
      {"webviewLabel", in.params.webview_label},
      {"postFunction", bridge::kPostFunction},
      {"replyCallFunction", bridge::kReplyCallFunction},
      {"standard", listed(in)},
      {"scriptReplies", listed(replies)},
      {"withoutGlobalApi", listed(bare)},
  };
  std::cout << out.dump() << "\n";
}
