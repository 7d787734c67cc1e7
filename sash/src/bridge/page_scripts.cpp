/*
 * Builds the scripts that set up the bridge in a page, by filling the embedded script texts with
 * values for one webview. Values are pasted in as JavaScript source, so text passes through
 * js_string for quoting and flags through js_bool, while scripts with no values are copied
 * unchanged. The functions share no state and each returns a new string.
 */
#include "sash/bridge/page_scripts.hpp"

#include "bridge/script_template.hpp"
#include "sash/bridge/names.hpp"
#include "sash_scripts.hpp"

namespace sash::bridge {
namespace {

// Bare words, not string literals: a quoted "false" would count as true in JavaScript.
std::string js_bool(bool value) { return value ? "true" : "false"; }

}  // namespace

std::string ipc_script() {
  return fill_template(scripts::ipc_js, {{"POST_FUNCTION", js_string(kPostFunction)}});
}

std::string marker_script() { return std::string(scripts::marker_js); }

std::string transport_script(const BridgeScriptParams& params) {
  return fill_template(scripts::transport_js, {
      {"INVOKE_KEY", js_string(params.invoke_key)},
      {"OS_NAME", js_string(params.os_name)},
      {"USE_HTTPS_SCHEME", js_bool(params.use_https_scheme)},
      {"CHANNEL_FETCH_COMMAND", js_string(kChannelFetchCommand)},
      {"REPLY_FUNCTION", js_string(kReplyFunction)},
      // null, or where the script-reply transport's call function is found.
      {"REPLY_TRANSPORT", params.script_message_reply ? js_string(kReplyCallFunction) : std::string("null")},
  });
}

// Labels become escaped literals, so a quote or line break in one cannot end the string early.
std::string metadata_script(const BridgeScriptParams& params) {
  return fill_template(scripts::metadata_js, {
      {"WINDOW_LABEL", js_string(params.window_label)},
      {"WEBVIEW_LABEL", js_string(params.webview_label)},
  });
}

std::string init_script(const BridgeScriptParams& params) {
  std::string script;
  // First, before anything of the bridge exists, so that neither a page script
  // nor one of ours can have changed Object.prototype before it is frozen.
  if (params.freeze_prototype) script = "Object.freeze(Object.prototype);\n";
  // Appended, not assigned, so the freeze statement stays ahead of the template when it was asked
  // for.
  script += fill_template(scripts::init_js, {
      {"OS_NAME", js_string(params.os_name)},
      {"USE_HTTPS_SCHEME", js_bool(params.use_https_scheme)},
      {"SCRIPT_REPLIES", js_bool(params.script_message_reply)},
  });
  return script;
}

std::string path_script(const BridgeScriptParams& params) {
  return fill_template(scripts::path_js, {
      {"PATH_SEP", js_string(params.path_separator)},
      {"PATH_DELIMITER", js_string(params.path_delimiter)},
  });
}

std::string global_api_script() { return std::string(scripts::global_api_js); }

}  // namespace sash::bridge
