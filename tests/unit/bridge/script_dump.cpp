// Prints the page scripts and reply scripts exactly as the native side makes
// them, as JSON, for page_scripts_test.js to run in a JavaScript engine.
#include <iostream>

#include "sash/bridge/page_scripts.hpp"
#include "sash/bridge/posted_message.hpp"
#include "sash/bridge/script_reply.hpp"
#include "sash/bridge/posted_message_reply.hpp"

using namespace sash;
using namespace sash::bridge;

// Builds everything first and prints a single JSON object at the end, so the standard output holds
// nothing else and can be parsed whole.
int main() {
  BridgeScriptParams params;
  params.invoke_key = "rS8%*w]h1v[{e@$#.^3Z";
  params.window_label = "main";
  // Holds both kinds of quotes, a backslash and U+2028, so a script that places the label in a
  // literal without escaping it breaks or yields another label.
  params.webview_label = "view \"one\" \\ '\xE2\x80\xA8'";

  Json scripts = {
      {"ipc", ipc_script()},
      {"marker", marker_script()},
      {"transport", transport_script(params)},
      {"metadata", metadata_script(params)},
      {"init", init_script(params)},
      {"path", path_script(params)},
      {"global_api", global_api_script()},
  };
  // A copy, so that params keeps the flag as it was. Just the transport and init scripts are made
  // a second time with script_message_reply set, under names of their own.
  BridgeScriptParams reply_params = params;
  reply_params.script_message_reply = true;
  scripts["transport_reply"] = transport_script(reply_params);
  scripts["init_reply"] = init_script(reply_params);

  // Text that is easily damaged when a value is carried inside a script: quotes, runs of
  // backslashes, mixed line ends, U+2028, characters beyond ASCII and script tags. The 2000 items
  // added below make the object long as well.
  Json long_object = {{"quote", "it's \"quoted\""}, {"slash", "a\\b\\\\c"}, {"lines", "1\n2\r\n3\xE2\x80\xA8"},
                      {"unicode", "\xC3\xA9\xF0\x9F\x98\x80"}, {"script", "</script><!--"}};
  Json items = Json::array();
  for (int i = 0; i < 2000; ++i) items.push_back({{"i", i}, {"s", "x'\\y"}});
  long_object["items"] = items;
  Bytes bytes(20000);
  // The cast keeps the low eight bits, so index 37 gives 259 - 256 = 3. As 7 is odd, any 256 bytes
  // in a row hold each byte value once.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  Json byte_values = Json::array();
  for (auto b : bytes) byte_values.push_back(b);

  struct Case {
    const char* name;
    Reply reply;
    Json expect;
    std::uint32_t callback;
  };
  // Success cases expect callback 11 and the failure expects 22, matching the two numbers given to
  // page_reply below. A bytes reply is expected as an array of numbers.
  const Case cases[] = {
      {"short string", Reply::success(Json("it's \"fine\"\xE2\x80\xA8")), Json("it's \"fine\"\xE2\x80\xA8"), 11},
      {"long object", Reply::success(long_object), long_object, 11},
      {"long array", Reply::success(items), items, 11},
      {"long string", Reply::success(Json(std::string(30000, '\''))), Json(std::string(30000, '\'')), 11},
      {"short bytes", Reply::success_bytes(Bytes{0, 1, 255}), Json::array({0, 1, 255}), 11},
      {"long bytes", Reply::success_bytes(bytes), byte_values, 11},
      {"error", Reply::failure("Command x not found"), Json("Command x not found"), 22},
  };
  Json replies = Json::array();
  for (const auto& c : cases) {
    replies.push_back({{"name", c.name},
                       {"script", reply_script(page_reply(c.reply, 11, 22))},
                       {"expect", c.expect},
                       {"callback", c.callback}});
  }

  // Script replies: the native side's answers, each as its kind and its value
  // as the page gets it (a text, or for bytes their values).
  Json answers = Json::array();
  for (const auto& c : cases) {
    const std::string answer = reply_answer(c.reply);
    Json value = answer.substr(1);
    // Raw bytes need not be valid UTF-8, so they go into the JSON as numbers. The cast to an
    // unsigned byte matters where char is signed: 255 would otherwise be written as -1.
    if (answer[0] == 'b') {
      value = Json::array();
      for (const char c : answer.substr(1)) value.push_back(static_cast<std::uint8_t>(c));
    }
    answers.push_back({{"name", c.name}, {"kind", answer.substr(0, 1)}, {"value", value}, {"expect", c.expect},
                       {"ok", c.reply.ok()}});
  }

  Json out = {{"scripts", scripts},
              {"answers", answers},
              {"refusedAnswer", refused_answer("JSON error: lone surrogate in hex escape at line 1 column 50",
                                               "lone surrogate in hex escape at line 1 column 16")},
              {"invokeKey", params.invoke_key},
              {"webviewLabel", params.webview_label},
              {"replies", replies},
              {"consoleError", console_error_script("JSON error: expected value at line 1 column 1")}};
  std::cout << out.dump();
  return 0;
}
