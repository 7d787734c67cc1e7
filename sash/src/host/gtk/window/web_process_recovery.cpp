/*
 * Explains the death of a view's web process in a notice over the view, and reloads only when the
 * user asks. explain_web_process_death creates an object that lives until the view is destroyed. A
 * termination leads to show, which writes a line to stderr and fills the NoticePage; the page's
 * button calls reload, which notes the time so that the next death can be recognised as a repeat.
 */
#include "window/web_process_recovery.hpp"
#include "base/translation.hpp"

#include <chrono>
#include <optional>
#include <string>

#include "window/notice_page.hpp"
#include "base/stderr_line.hpp"

namespace sash::gtk {
namespace {

using Clock = std::chrono::steady_clock;

// A death this soon after the user's reload: the page stops again and again.
constexpr auto kSoonAgain = std::chrono::seconds(60);

// These words go into the stderr line and are not translated; the return after the switch covers a
// value outside the three cases.
const char* reason_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "ran out of memory";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "was ended by the program";
  }
  return "ended";
}

// What the user reads of the reason.
const char* reason_words(WebKitWebProcessTerminationReason reason) {
  if (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT)
    return tr("{program} could not keep its page open: the process that showed it ran out of memory.");
  return tr("{program} could not keep its page open: the process that showed it crashed.");
}

class WebProcessDeathNotice {
 public:
  WebProcessDeathNotice(GtkOverlay* overlay, WebKitWebView* view, std::string program_name)
      : view_(view), program_name_(std::move(program_name)), page_(overlay, [this] { reload(); }) {
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_terminated), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load), this);
    g_signal_connect_swapped(view, "destroy", G_CALLBACK(+[](WebProcessDeathNotice* self) { delete self; }), this);
  }
  // The handlers hold a bare pointer to this object, so they must go with it or a later signal
  // would reach freed memory.
  ~WebProcessDeathNotice() { g_signal_handlers_disconnect_by_data(view_, this); }

 private:
  static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    // The program ended it on purpose; nothing to explain.
    if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) static_cast<WebProcessDeathNotice*>(data)->show(reason);
  }

  // A new document (the user's reload, or a link): the notice has done its work.
  static void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    // A load that has only started has not replaced the document yet, so the notice waits for the
    // commit.
    if (event == WEBKIT_LOAD_COMMITTED) static_cast<WebProcessDeathNotice*>(data)->page_.hide();
  }

  void show(WebKitWebProcessTerminationReason reason) {
    const char* uri = webkit_web_view_get_uri(view_);
    const std::string address = uri ? uri : "";
    // False while reloaded_ is empty, that is, before the button was ever pressed. After a press,
    // a death at 59 seconds counts as a repeat and one at 60 does not; the steady clock keeps
    // changes to the system time out of this.
    const bool again = reloaded_ && Clock::now() - *reloaded_ < kSoonAgain;
    stderr_line("[sash] the web process " + std::string(reason_text(reason)) + (again ? " again" : "") +
                " while showing " + address + "; it is reloaded when the user asks");
    NoticeText text{"dialog-warning-symbolic", tr("The page stopped unexpectedly"), {}, {address}, tr("_Reload")};
    text.paragraphs.push_back(fill(reason_words(reason), {{"program", program_name_}}));
    text.paragraphs.push_back(tr("Anything typed on the page and not yet saved is lost."));
    if (again)
      text.paragraphs.push_back(
          tr("It stopped again within a minute of loading. If it keeps stopping, close other programs and reload."));
    page_.show(text);
  }

  void reload() {
    // Taken before the reload starts, so the minute runs from the press of the button and not from
    // the end of the load.
    reloaded_ = Clock::now();
    page_.hide();
    webkit_web_view_reload(view_);
  }

  WebKitWebView* view_;
  std::string program_name_;
  NoticePage page_;
  std::optional<Clock::time_point> reloaded_;  // the user's last reload after a death
};

}  // namespace

void explain_web_process_death(GtkOverlay* overlay, WebKitWebView* view, const std::string& program_name) {
  new WebProcessDeathNotice(overlay, view, program_name);  // deletes itself with the view
}

}  // namespace sash::gtk
