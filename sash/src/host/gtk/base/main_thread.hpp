// Replies may come from worker threads; GTK and WebKit may only be touched on
// the thread that runs the loop. This moves a closure there.
#pragma once

#include <functional>

namespace sash::gtk {

void run_on_main_thread(std::function<void()> work);

}  // namespace sash::gtk
