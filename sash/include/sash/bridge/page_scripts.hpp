// The bridge's page scripts with their per-run and per-view values written in.
// The texts live in sash/js/ as real JavaScript; the values that differ between
// runs and views are written into them here, always as JSON literals, so no
// label or key can break out of its string.
#pragma once

#include <string>
#include <string_view>

namespace sash::bridge {

struct BridgeScriptParams {
  std::string invoke_key;             // this run's key
  std::string os_name = "linux";      // picks the endpoint's address form
  bool use_https_scheme = false;      // the web view's HTTPS-scheme setting
  std::string window_label;
  std::string webview_label;
  bool freeze_prototype = false;      // the configuration's prototype freeze
  bool script_message_reply = false;  // calls go as script messages with reply
  std::string path_separator = "/";
  std::string path_delimiter = ":";
};

// Script 0, main world, every frame, document start: the frozen window.ipc,
// which in the top document sends each text through kPostFunction.
std::string ipc_script();
// Script 1: the host marker and the bridge object.
std::string marker_script();
// Script 2: the bridge's transport, holding the invoke key.
std::string transport_script(const BridgeScriptParams& params);
// Script 3: the metadata record (window and web view labels).
std::string metadata_script(const BridgeScriptParams& params);
// Script 4: bridge initialisation (prototype freeze when asked, pattern record,
// ipc member, core members, event delivery function).
std::string init_script(const BridgeScriptParams& params);
// The path area's page script (part of script 5; the caller wraps it as every
// plugin script is wrapped).
std::string path_script(const BridgeScriptParams& params);
// Script 6, first entry: the global API bundle, window.__SASH__.
std::string global_api_script();

}  // namespace sash::bridge
