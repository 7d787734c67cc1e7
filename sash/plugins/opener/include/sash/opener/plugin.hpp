// The link opener: the plugin "opener" with the commands open_url, open_path
// and reveal_item_in_dir, and the click script that routes external links
// meant for a new window to open_url.
#pragma once

#include <memory>

#include "sash/opener/launcher.hpp"
#include "sash/plugin.hpp"

namespace sash::opener {

// The plugin as an application registers it: hands off to the desktop.
std::unique_ptr<Plugin> make_plugin();

// The same plugin handing off to `launcher` (tests record with it).
std::unique_ptr<Plugin> make_plugin(std::shared_ptr<Launcher> launcher);

}  // namespace sash::opener
