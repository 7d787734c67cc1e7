/*
 * Builds a modal question over the window that holds a web view and returns it already shown; the
 * caller connects to its "response" and destroys it after an answer.
 */
#include "base/question_dialog.hpp"

namespace sash::gtk {

GtkWindow* window_of(WebKitWebView* view) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  // A view with no parent yet is its own toplevel, so the type is checked before the cast.
  return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

GtkWidget* ask_question(WebKitWebView* view, const std::string& title, const std::string& text,
                        const std::string& detail, const char* refuse, const char* accept) {
  // The text is passed through "%s", so a percent sign in it is shown rather than read as a
  // format.
  GtkWidget* dialog = gtk_message_dialog_new(window_of(view),
                                             GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", text.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", detail.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), refuse, GTK_RESPONSE_REJECT, accept, GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
  gtk_widget_show(dialog);
  return dialog;
}

}  // namespace sash::gtk
