// Menu accelerators as GTK takes them.
#pragma once

#include <gtk/gtk.h>

#include "sash/areas/accelerator.hpp"

namespace sash::gtk {

struct GtkAccelerator {
  guint key = 0;  // 0 when the key has no GTK counterpart
  GdkModifierType modifiers = GdkModifierType(0);
};

GtkAccelerator gtk_accelerator(const menu::Accelerator& accelerator);

}  // namespace sash::gtk
