// The light/dark preference of a window's pages: the entry's theme when it
// has one, else the desktop's colour scheme, followed while the program runs.
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "sash/config/config.hpp"

namespace sash::gtk {

void follow_theme(GtkWindow* window, std::optional<Theme> fixed);

}  // namespace sash::gtk
