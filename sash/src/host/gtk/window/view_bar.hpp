// A thin bar of the program's own right above a view (the origin bar, the
// single sign-on bar): a frame around `row`, named `name` for the theme and
// for tests, packed at the end of `box` after the view, and hidden until the
// bar's owner shows it (a show_all of the window leaves it hidden).
#pragma once

#include <gtk/gtk.h>

namespace sash::gtk {

GtkWidget* pack_view_bar(GtkBox* box, GtkWidget* row, const char* name);

}  // namespace sash::gtk
