// The questions the host asks the user about a page (leave it, open a link
// elsewhere, grant it access): a dialog window over the view's window, modal,
// gone with that window, with two answers of which the first is what Enter
// alone gives, so a stray key never says yes.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace sash::gtk {

// The window the view is in, or none when it is in none yet.
GtkWindow* window_of(WebKitWebView* view);

// Shown at once; answers arrive as "response" with GTK_RESPONSE_REJECT
// (`refuse`) or GTK_RESPONSE_ACCEPT (`accept`), anything else when dismissed.
GtkWidget* ask_question(WebKitWebView* view, const std::string& title, const std::string& text,
                        const std::string& detail, const char* refuse, const char* accept);

}  // namespace sash::gtk
