#include "window/unload_checks.hpp"

#include <gtk/gtk.h>

#include "base/question_dialog.hpp"
#include "sash/glib/glib_ptr.hpp"
#include "base/translation.hpp"

namespace sash::gtk {
namespace {

// Marks kept on the view itself, so they go with it.
constexpr const char* kClosingMark = "sash-closing-for-user";
constexpr const char* kQuestionMark = "sash-leave-question";  // the dialog window while it is shown

struct Question {
  WebKitScriptDialog* dialog;  // a reference of ours until answered
  GObjectPtr<WebKitWebView> view;
  bool answered = false;
};

void answer(Question& q, bool leave) {
  if (q.answered) return;
  q.answered = true;
  g_object_set_data(G_OBJECT(q.view.get()), kQuestionMark, nullptr);
  // Staying ends the user's close: a later window.close() of the page closes only the view again.
  if (!leave) g_object_set_data(G_OBJECT(q.view.get()), kClosingMark, nullptr);
  webkit_script_dialog_confirm_set_confirmed(q.dialog, leave);
  webkit_script_dialog_close(q.dialog);
  webkit_script_dialog_unref(q.dialog);
}

gboolean script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer) {
  if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) return FALSE;
  GtkWidget* window = ask_question(view, tr("Leave page?"), tr("Leave this page?"),
                                   tr("The page says changes you made may not be saved."), tr("_Stay"), tr("_Leave"));
  auto* question = new Question{webkit_script_dialog_ref(dialog), retain(view)};
  g_object_set_data(G_OBJECT(view), kQuestionMark, window);
  g_signal_connect(window, "response", G_CALLBACK(+[](GtkDialog* d, gint response, Question* q) {
    answer(*q, response == GTK_RESPONSE_ACCEPT);
    gtk_widget_destroy(GTK_WIDGET(d));
  }), question);
  // Gone before an answer (its window closed under it): the page stays.
  g_signal_connect_swapped(window, "destroy", G_CALLBACK(+[](Question* q) {
    answer(*q, false);
    delete q;
  }), question);
  return TRUE;
}

}  // namespace

void ask_before_leaving(WebKitWebView* view) { g_signal_connect(view, "script-dialog", G_CALLBACK(script_dialog), nullptr); }

bool close_after_unload_checks(WebKitWebView* view) {
  if (auto* question = static_cast<GtkWindow*>(g_object_get_data(G_OBJECT(view), kQuestionMark))) {
    gtk_window_present(question);
    return true;
  }
  if (closing_for_user(view)) return false;
  g_object_set_data(G_OBJECT(view), kClosingMark, GINT_TO_POINTER(1));
  webkit_web_view_try_close(view);
  return true;
}

bool closing_for_user(WebKitWebView* view) { return g_object_get_data(G_OBJECT(view), kClosingMark) != nullptr; }

}  // namespace sash::gtk
