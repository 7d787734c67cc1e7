// Files dragged onto a web view from other programs: the host takes them
// from the engine and reports them as drag events with absolute paths. A drag
// that starts inside the view stays the engine's, so the page's own drag and
// drop keeps working.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "sash/host/window_queries.hpp"
#include "sash/glib/glib_ptr.hpp"
#include "base/signal_connection.hpp"

namespace sash::gtk {

class AppWindow;

// The local paths among the URIs of a text/uri-list, in order; other
// addresses (web links, other schemes, files of other machines) are left out.
std::vector<std::string> file_paths(const std::vector<std::string>& uris);

class FileDrops {
 public:
  FileDrops(AppWindow& window, WebKitWebView* view);
  ~FileDrops();
  FileDrops(const FileDrops&) = delete;
  FileDrops& operator=(const FileDrops&) = delete;

 private:
  static gboolean on_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
  static void on_leave(GtkWidget*, GdkDragContext*, guint time, gpointer self);
  static gboolean on_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
  static void on_data(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData*, guint info, guint time,
                      gpointer self);
  static gboolean leave_later(gpointer self);

  void reset();
  void report_leave();

  AppWindow& window_;
  WebKitWebView* view_;
  enum class State { idle, asking, files, no_files, dropped_early, dropping };
  State state_ = State::idle;
  guint drop_time_ = 0;  // of a drop that came before the data
  // The drag being followed, held so that a later drag cannot reuse its address.
  GObjectPtr<GdkDragContext> context_;
  std::vector<std::string> paths_;
  PhysicalPosition position_;
  guint pending_leave_ = 0;
  std::vector<SignalConnection> handlers_;
};

}  // namespace sash::gtk
