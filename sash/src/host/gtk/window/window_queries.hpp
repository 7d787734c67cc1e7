// The live windows as the window and web view areas see them.
#pragma once

#include "sash/host/window_queries.hpp"

namespace sash::gtk {

class WindowList;

// Every answer is a snapshot returned by value, so it does not follow later changes to the window.
class GtkWindowQueries : public WindowQueries {
 public:
  explicit GtkWindowQueries(WindowList& windows) : windows_(windows) {}
  std::vector<std::string> window_labels() const override;
  std::optional<WindowState> window(std::string_view label) const override;
  std::vector<WebviewState> webviews() const override;
  std::optional<WebviewState> webview(std::string_view label) const override;
  std::vector<MonitorState> monitors() const override;
  std::optional<MonitorState> primary_monitor() const override;
  // Also empty for a window that exists but has not been realized, not just for an unknown label.
  std::optional<MonitorState> window_monitor(std::string_view label) const override;
  std::optional<CursorState> cursor() const override;

 private:
  // Not owned; the list must outlive this object.
  WindowList& windows_;
};

}  // namespace sash::gtk
