/*
 * Asks the user for a certificate or for a secret in a modal dialog, without blocking: both
 * functions return once the dialog is shown, and the answer comes later through the callback. Each
 * builds its dialog from the shared helpers and hands the callback to on_response, which reads the
 * widgets, answers once and destroys the dialog. Cancelling, closing the dialog or losing the
 * parent window also answers, with -1 for a choice and null for a secret.
 */
#include "network/certificate_dialogs.hpp"
#include "base/translation.hpp"

#include <memory>

namespace sash::gtk {
namespace {

// A null `accept` leaves Cancel as the only button. The dialog is destroyed with its parent, which
// on_response turns into a Cancel. The height of -1 lets the content decide it.
GtkWidget* certificate_dialog(GtkWindow* parent, const std::string& title, const char* accept) {
  GtkWidget* dialog = gtk_dialog_new_with_buttons(title.c_str(), parent,
                                                  GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                                  tr("_Cancel"), GTK_RESPONSE_CANCEL, nullptr);
  if (accept) gtk_dialog_add_button(GTK_DIALOG(dialog), accept, GTK_RESPONSE_ACCEPT);
  gtk_window_set_default_size(GTK_WINDOW(dialog), 520, -1);
  GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
  gtk_container_set_border_width(GTK_CONTAINER(area), 12);
  gtk_box_set_spacing(GTK_BOX(area), 8);
  return dialog;
}

GtkWidget* add_dialog_text(GtkWidget* dialog, const std::string& text) {
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), label, FALSE, FALSE, 0);
  return label;
}

// The answer is given once: on a response, or as Cancel when the dialog goes unanswered.
template <class Answer>
struct PendingAnswer {
  Answer answer;
  bool answered = false;
};

// Both heap objects belong to the signal connection: GObject calls the second lambda when the
// handler goes away with the dialog, and that is where they are freed. `read` gets the dialog, or
// null once the dialog is going, and must not touch any widget in that case.
template <class Answer, class Read>
void on_response(GtkWidget* dialog, Answer answer, Read read) {
  auto* pending = new PendingAnswer<Answer>{std::move(answer)};
  struct ResponseHooks {
    PendingAnswer<Answer>* pending;
    Read read;
  };
  auto* hooks = new ResponseHooks{pending, std::move(read)};
  g_signal_connect_data(dialog, "response", G_CALLBACK(+[](GtkDialog* d, int response, gpointer data) {
    auto* h = static_cast<ResponseHooks*>(data);
    if (h->pending->answered) return;
    // Marked before `read` runs, because the callback may lead to a second response or to the
    // dialog's end, and neither may answer again.
    h->pending->answered = true;
    h->read(d, response, h->pending->answer);
    gtk_widget_destroy(GTK_WIDGET(d));
  }), hooks, +[](gpointer data, GClosure*) {
    auto* h = static_cast<ResponseHooks*>(data);
    // Reached without a response when the dialog is destroyed from outside, for example along with
    // its parent.
    if (!h->pending->answered) h->read(nullptr, GTK_RESPONSE_CANCEL, h->pending->answer);
    delete h->pending;
    delete h;
  }, GConnectFlags(0));
}

}  // namespace

void ask_certificate(GtkWindow* parent, const ChoiceWords& words, const std::vector<CertificateLine>& lines,
                     std::function<void(int)> chosen) {
  // With no certificates to offer there is no accept button, so the answer can only be -1.
  GtkWidget* dialog = certificate_dialog(parent, words.title, lines.empty() ? nullptr : tr("_Use Certificate"));
  add_dialog_text(dialog, words.text);
  GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
  GSList* group = nullptr;
  std::vector<GtkWidget*> choices;
  for (const auto& line : lines) {
    GtkWidget* choice = gtk_radio_button_new_with_label(group, line.name.c_str());
    // The group must be read again after each button, since adding one changes the head of the
    // list. GTK makes the first button of a group active, so accepting without a choice gives
    // place 0.
    group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(choice));
    gtk_box_pack_start(GTK_BOX(area), choice, FALSE, FALSE, 0);
    GtkWidget* detail = add_dialog_text(dialog, line.detail);
    gtk_widget_set_margin_start(detail, 24);
    gtk_style_context_add_class(gtk_widget_get_style_context(detail), "dim-label");
    choices.push_back(choice);
  }
  if (!lines.empty()) gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  // The buttons are captured as plain pointers that live only as long as the dialog, hence the
  // test of `d` before they are read. With three lines and the second one active, the answer is 1,
  // an index into `lines`.
  on_response(dialog, std::move(chosen), [choices](GtkDialog* d, int response, std::function<void(int)>& answer) {
    int place = -1;
    if (d && response == GTK_RESPONSE_ACCEPT)
      for (std::size_t i = 0; i < choices.size(); ++i)
        if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(choices[i]))) place = static_cast<int>(i);
    answer(place);
  });
  gtk_widget_show_all(dialog);
}

void ask_secret(GtkWindow* parent, const SecretQuestion& question, const std::string& field,
                std::function<void(const std::string*)> answered) {
  GtkWidget* dialog = certificate_dialog(parent, question.title, tr("_OK"));
  add_dialog_text(dialog, question.text);
  if (!question.warning.empty()) {
    GtkWidget* warning = add_dialog_text(dialog, question.warning);
    gtk_style_context_add_class(gtk_widget_get_style_context(warning), "error");
  }
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_visibility(GTK_ENTRY(entry), FALSE);
  gtk_entry_set_input_purpose(GTK_ENTRY(entry), GTK_INPUT_PURPOSE_PASSWORD);
  // Enter in the field triggers the default response, which is set to accept below; both settings
  // are needed for that.
  gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
  // The field has no visible label, so assistive tools get its name from here.
  atk_object_set_name(gtk_widget_get_accessible(entry), field.c_str());
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), entry, FALSE, FALSE, 0);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  on_response(dialog, std::move(answered),
              [entry](GtkDialog* d, int response, std::function<void(const std::string*)>& answer) {
                // Null means no answer was given. Accepting an empty field is different: it passes
                // a pointer to an empty string.
                if (!d || response != GTK_RESPONSE_ACCEPT) return answer(nullptr);
                // The entry owns the text GTK returns, so it is copied. The pointer handed on is
                // valid only during the call, and a callback that needs the secret later must copy
                // it.
                const std::string text = gtk_entry_get_text(GTK_ENTRY(entry));
                answer(&text);
              });
  gtk_widget_show_all(dialog);
  // Puts the cursor in the field, so the user can type at once.
  gtk_widget_grab_focus(entry);
}

}  // namespace sash::gtk
