// The scripts every top-level document of a view gets, in the order they run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sash/bridge/page_scripts.hpp"
#include "sash/host/host.hpp"

namespace sash {

struct PageScriptInputs {
  bridge::BridgeScriptParams params;
  std::vector<std::string> plugin_scripts;            // in plugin order
  std::vector<std::string_view> global_api_scripts;   // the framework's, in list order
  std::vector<std::string> plugin_api_scripts;        // in plugin order, after the framework's
  bool with_global_api = true;
};

// "(function () { " + script + " })();": a plugin's names stay its own.
std::string wrap_plugin_script(std::string_view script);

std::vector<PageScript> page_script_list(const PageScriptInputs& inputs);

}  // namespace sash
