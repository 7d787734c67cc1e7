/*
 * Boxes a closure on the heap for GLib's default main context, which runs it once and then frees
 * it.
 */
#include "base/main_thread.hpp"

#include <glib.h>

namespace sash::gtk {

void run_on_main_thread(std::function<void()> work) {
  auto* boxed = new std::function<void()>(std::move(work));
  // Called on the thread already running the loop, this runs the work before returning.
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace sash::gtk
