// A page of the program's own over a view, for when its document cannot be
// shown: what happened in words a user understands, the address, and one
// button that tries again (the reload keys do the same). The load failure,
// the certificate refusal and the stopped page all look like this.
//
// It is made of GTK widgets, not a web document: it runs no script and gets
// no page script and no bridge, and the document under it is kept as it was.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

#include "sash/glib/glib_ptr.hpp"

namespace sash::gtk {

struct NoticeText {
  const char* icon = "dialog-warning-symbolic";
  std::string heading;
  std::vector<std::string> paragraphs;
  std::vector<std::string> details;  // dimmed: the address, the engine's own words
  std::string button;                // a mnemonic label ("_Try Again")
};

class NoticePage {
 public:
  // Shown over `overlay`'s main child, which outlives this. `act` is what the
  // button and the reload keys do.
  NoticePage(GtkOverlay* overlay, std::function<void()> act) : overlay_(overlay), act_(std::move(act)) {}
  ~NoticePage() { hide(); }
  NoticePage(const NoticePage&) = delete;
  NoticePage& operator=(const NoticePage&) = delete;

  // Shows `text` in place of what was shown before; `extra` (owned by the
  // page from now on) goes between the details and the button.
  void show(const NoticeText& text, GtkWidget* extra = nullptr);
  void hide();
  bool shown() const { return page_ != nullptr; }

 private:
  static gboolean on_key(GtkWidget*, GdkEventKey* key, gpointer data);

  GtkOverlay* overlay_;
  std::function<void()> act_;
  GObjectPtr<GtkWidget> page_;
};

}  // namespace sash::gtk
