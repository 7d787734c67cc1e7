// A small GTK program that offers one drag, the way a file manager or a
// browser would, for tests to drag onto the program under test with xdotool:
//   sash-test-drag-source --uri <uri>     offers text/uri-list (and the URI as text)
//   sash-test-drag-source --text <text>   offers plain text only
//   ... --late                            answers the first request for the data only
//                                         once the drop has gone (it prints "asked"
//                                         when the request comes), so the drop
//                                         arrives before the data
// Its window is titled "Drag source" and sits at the screen's top-left corner.
#include <gtk/gtk.h>

#include <cstring>
#include <string>

namespace {

enum Target : guint { kUriList, kText };

std::string offered;
bool as_uri = false;
bool late = false;
bool dropped = false;

// Runs the main loop until the drop has gone to the target (it goes on the
// button's release, which the loop handles).
void wait_for_drop() {
  g_print("asked\n");
  fflush(stdout);
  const gint64 deadline = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
  while (!dropped && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
}

void data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint info, guint, gpointer) {
  if (late && !dropped) wait_for_drop();
  if (info == kUriList) {
    gchar* uris[] = {const_cast<gchar*>(offered.c_str()), nullptr};
    gtk_selection_data_set_uris(selection, uris);
  } else {
    gtk_selection_data_set_text(selection, offered.c_str(), -1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  late = argc == 4 && std::strcmp(argv[3], "--late") == 0;
  if ((argc != 3 && !late) || (std::strcmp(argv[1], "--uri") != 0 && std::strcmp(argv[1], "--text") != 0)) {
    g_printerr("usage: %s --uri <uri> | --text <text> [--late]\n", argv[0]);
    return 2;
  }
  as_uri = std::strcmp(argv[1], "--uri") == 0;
  offered = argv[2];

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  GtkWidget* box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(box), gtk_label_new(as_uri ? "a file" : "some text"));
  gtk_container_add(GTK_CONTAINER(window), box);

  GtkTargetEntry uri_targets[] = {{const_cast<gchar*>("text/uri-list"), 0, kUriList},
                                  {const_cast<gchar*>("text/plain;charset=utf-8"), 0, kText}};
  GtkTargetEntry text_targets[] = {{const_cast<gchar*>("text/plain;charset=utf-8"), 0, kText},
                                   {const_cast<gchar*>("UTF8_STRING"), 0, kText}};
  if (as_uri)
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, uri_targets, 2, GDK_ACTION_COPY);
  else
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, text_targets, 2, GDK_ACTION_COPY);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(data_get), nullptr);
  g_signal_connect(box, "drag-begin", G_CALLBACK(+[](GtkWidget*, GdkDragContext* context, gpointer) {
    g_signal_connect(context, "drop-performed", G_CALLBACK(+[](GdkDragContext*, gint, gpointer) { dropped = true; }),
                     nullptr);
  }), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
