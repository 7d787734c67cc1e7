// Prints the listener scripts and the drag-region script exactly as the native
// side makes them, as JSON, for event_scripts_test.js to run in a JavaScript
// engine against the bridge's own initialisation script.
#include <iostream>

#include "sash/bridge/page_scripts.hpp"
#include "sash/events/event_scripts.hpp"
#include "sash_scripts.hpp"

using namespace sash;
using namespace sash::events;

int main() {
  bridge::BridgeScriptParams params;
  params.invoke_key = "key";
  params.window_label = "main";
  params.webview_label = "main";

  // Scripts must stay whole for any value, even names the event area refuses.
  const std::string events[] = {"sash://resize", "__proto__", "constructor", "a\xE2\x80\xA8" "b'\"</script>"};
  Json listen = Json::array(), unlisten = Json::array(), deliver = Json::array();
  std::uint32_t id = 1;
  for (const auto& event : events) {
    const EventTarget target = EventTarget::window("m\xE2\x80\xA9\"'");
    // The highest callback identifier a page can have stays whole.
    for (std::uint32_t handler : {11u, 4294967295u}) {
      listen.push_back({{"event", event}, {"id", id}, {"handler", handler}, {"target", target_json(target)},
                        {"script", listen_script(event, id, target, handler)}});
      ++id;
    }
    const Json payload = {{"text", "\xE2\x80\xA8\xE2\x80\xA9')}); throw 1; //"}, {"n", 1.5}, {"list", {1, nullptr}}};
    deliver.push_back({{"event", event}, {"payload", payload}, {"ids", {id - 1, 999}},
                       {"script", delivery_script(event, payload, {id - 1, 999})}});
    unlisten.push_back({{"event", event}, {"id", id - 1}, {"script", unlisten_script(event, id - 1)}});
  }
  const Json out = {
      {"init", bridge::init_script(params)},
      {"drag_region", "(function () { " + std::string(scripts::drag_region_js) + " })();"},
      {"listen", listen},
      {"unlisten", unlisten},
      {"deliver", deliver},
  };
  std::cout << out.dump(-1, ' ', true) << "\n";
}
