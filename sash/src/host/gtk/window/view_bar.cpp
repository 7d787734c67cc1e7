/*
 * Builds the hidden frame that holds a bar above a view.
 */
#include "window/view_bar.hpp"

namespace sash::gtk {

GtkWidget* pack_view_bar(GtkBox* box, GtkWidget* row, const char* name) {
  GtkWidget* bar = gtk_frame_new(nullptr);
  gtk_widget_set_name(bar, name);
  gtk_frame_set_shadow_type(GTK_FRAME(bar), GTK_SHADOW_NONE);
  gtk_container_add(GTK_CONTAINER(bar), row);
  // The row is shown now, so showing the frame alone later reveals its contents.
  gtk_widget_show_all(row);
  gtk_widget_set_no_show_all(bar, TRUE);
  gtk_box_pack_end(box, bar, FALSE, FALSE, 0);
  return bar;
}

}  // namespace sash::gtk
