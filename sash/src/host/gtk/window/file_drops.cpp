#include "window/file_drops.hpp"

#include "window/app_window.hpp"
#include "sash/events/event_hub.hpp"
#include "sash/util/file_url.hpp"

namespace sash::gtk {
namespace {

GdkAtom uri_list() { return gdk_atom_intern_static_string("text/uri-list"); }

bool offers_uri_list(GdkDragContext* context) {
  for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next)
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list()) return true;
  return false;
}

// A drag from another program: the engine's own drags have a source widget.
bool from_outside(GdkDragContext* context) { return gtk_drag_get_source_widget(context) == nullptr; }

}  // namespace

std::vector<std::string> file_paths(const std::vector<std::string>& uris) {
  std::vector<std::string> paths;
  for (const auto& uri : uris)
    if (auto path = local_file_path(uri)) paths.push_back(std::move(*path));
  return paths;
}

FileDrops::FileDrops(AppWindow& window, WebKitWebView* view) : window_(window), view_(view) {
  // Connected before the engine's own handlers run (they are class handlers),
  // so a drag from outside never reaches the page.
  handlers_.push_back(connect(view, "drag-motion", on_motion, this));
  handlers_.push_back(connect(view, "drag-leave", on_leave, this));
  handlers_.push_back(connect(view, "drag-drop", on_drop, this));
  handlers_.push_back(connect(view, "drag-data-received", on_data, this));
}

FileDrops::~FileDrops() {
  if (pending_leave_) g_source_remove(pending_leave_);
}

void FileDrops::reset() {
  state_ = State::idle;
  context_.reset();
  paths_.clear();
}

void FileDrops::report_leave() {
  const bool reported = state_ == State::files;
  reset();
  if (reported) window_.services().window_events().report(window_.source(), events::drag_left());
}

gboolean FileDrops::on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  auto* self = static_cast<FileDrops*>(data);
  if (!from_outside(context)) return FALSE;  // the page's own drag: the engine's
  if (self->pending_leave_) {  // GTK leaves and enters again between motions of one drag
    g_source_remove(self->pending_leave_);
    self->pending_leave_ = 0;
  }
  if (context != self->context_.get()) {
    self->reset();
    self->context_ = retain(context);
  }
  const int scale = gtk_widget_get_scale_factor(widget);
  self->position_ = {x * scale, y * scale};
  switch (self->state_) {
    case State::idle:
      if (!offers_uri_list(context)) {
        self->state_ = State::no_files;
        gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
        return TRUE;
      }
      // The data says whether files come; ask once, on the first motion. Until
      // it comes the drag is taken as files, so a quick release still drops.
      self->state_ = State::asking;
      gdk_drag_status(context, GDK_ACTION_COPY, time);
      gtk_drag_get_data(widget, context, uri_list(), time);
      return TRUE;
    case State::asking:
    case State::dropped_early:
    case State::dropping:
      return TRUE;
    case State::no_files:
      gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
      return TRUE;
    case State::files:
      gdk_drag_status(context, GDK_ACTION_COPY, time);
      self->window_.services().window_events().report(self->window_.source(),
                                                             events::drag_moved(self->position_));
      return TRUE;
  }
  return TRUE;
}

gboolean FileDrops::leave_later(gpointer data) {
  auto* self = static_cast<FileDrops*>(data);
  self->pending_leave_ = 0;
  self->report_leave();
  return G_SOURCE_REMOVE;
}

void FileDrops::on_leave(GtkWidget*, GdkDragContext* context, guint, gpointer data) {
  auto* self = static_cast<FileDrops*>(data);
  if (context != self->context_.get() || self->state_ == State::dropping || self->state_ == State::dropped_early)
    return;
  // GTK sends a leave right before every drop: only a leave that no drop
  // follows is one.
  if (!self->pending_leave_) self->pending_leave_ = g_idle_add(leave_later, self);
}

gboolean FileDrops::on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  auto* self = static_cast<FileDrops*>(data);
  if (!from_outside(context)) return FALSE;
  if (self->pending_leave_) {
    g_source_remove(self->pending_leave_);
    self->pending_leave_ = 0;
  }
  const bool followed = context == self->context_.get();
  if (!followed || (self->state_ != State::files && self->state_ != State::asking)) {
    gtk_drag_finish(context, FALSE, FALSE, time);
    self->reset();
    return TRUE;
  }
  const int scale = gtk_widget_get_scale_factor(widget);
  self->position_ = {x * scale, y * scale};
  if (self->state_ == State::asking) {
    // Dropped before the data came: the drop is finished when it comes.
    self->state_ = State::dropped_early;
    self->drop_time_ = time;
    return TRUE;
  }
  // The paths are read again from the data delivered for the drop.
  self->state_ = State::dropping;
  gtk_drag_get_data(widget, context, uri_list(), time);
  return TRUE;
}

void FileDrops::on_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint,
                        guint time, gpointer data) {
  auto* self = static_cast<FileDrops*>(data);
  if (!from_outside(context) || context != self->context_.get()) return;
  // The engine must not see it either.
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  std::vector<std::string> uris;
  if (gchar** list = gtk_selection_data_get_uris(selection)) {
    for (gchar** u = list; *u; ++u) uris.emplace_back(*u);
    g_strfreev(list);
  }
  auto paths = file_paths(uris);
  WindowEventSink& sink = self->window_.services().window_events();
  if (self->state_ == State::asking) {
    if (paths.empty()) {
      self->state_ = State::no_files;
      gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
      return;
    }
    self->state_ = State::files;
    self->paths_ = std::move(paths);
    gdk_drag_status(context, GDK_ACTION_COPY, time);
    // The position is the motion's: the data arrives with none.
    sink.report(self->window_.source(), events::drag_entered(self->paths_, self->position_));
    return;
  }
  if (self->state_ == State::dropped_early) {
    const bool ok = !paths.empty();
    gtk_drag_finish(context, ok, FALSE, self->drop_time_);
    if (ok) {
      sink.report(self->window_.source(), events::drag_entered(paths, self->position_));
      sink.report(self->window_.source(), events::dropped(paths, self->position_));
    }
    self->reset();
    return;
  }
  if (self->state_ == State::dropping) {
    const bool ok = !paths.empty();
    gtk_drag_finish(context, ok, FALSE, time);
    sink.report(self->window_.source(), ok ? events::dropped(paths, self->position_) : events::drag_left());
    self->reset();
  }
}

}  // namespace sash::gtk
