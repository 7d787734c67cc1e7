#include "page_script_list.hpp"

#include "sash/bridge/page_scripts.hpp"

namespace sash {

std::string wrap_plugin_script(std::string_view script) {
  return "(function () { " + std::string(script) + " })();";
}

std::vector<PageScript> page_script_list(const PageScriptInputs& in) {
  std::vector<PageScript> list;
  // 0: window.ipc in every frame.
  list.push_back({bridge::ipc_script(), true});
  // 1-4: marker and bridge object, transport, metadata, initialisation.
  list.push_back({bridge::marker_script(), false});
  list.push_back({bridge::transport_script(in.params), false});
  list.push_back({bridge::metadata_script(in.params), false});
  list.push_back({bridge::init_script(in.params), false});
  // 5: the plugins' scripts in plugin order, each in a function of its own.
  for (const auto& script : in.plugin_scripts)
    if (!script.empty()) list.push_back({wrap_plugin_script(script), false});
  // 6: the global API scripts, when the configuration wants them: the
  // framework's first, so the plugins' scripts find the object they extend.
  if (in.with_global_api) {
    for (const auto& script : in.global_api_scripts) list.push_back({std::string(script), false});
    for (const auto& script : in.plugin_api_scripts) list.push_back({script, false});
  }
  return list;
}

}  // namespace sash
