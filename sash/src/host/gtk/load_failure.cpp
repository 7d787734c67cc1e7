/*
 * Watches a web view's load signals and lays a page of GTK widgets over it while its address
 * cannot be loaded. A LoadFailurePage holds the address, the current widgets, one timer and a
 * count of failures in a row. A failed load passes worth_a_page and words_for on its way to
 * show(), which builds the page and sets the timer. The timer, the button, the reload keys and the
 * network monitor all lead to retry(). Another failure builds the page anew with a longer wait,
 * and a committed document hides it.
 */
#include "load_failure.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>

#include "sash/util/glib_ptr.hpp"
#include "stderr_line.hpp"

namespace sash::gtk {
namespace {

// The first retry comes soon (a server restarting); then less often.
constexpr guint kFirstRetrySeconds = 2, kLongestRetrySeconds = 60;

struct Words {
  const char* heading;
  const char* advice;
};

// An error code means something only within its domain, so the domain is tested first. An I/O code
// not listed here leaves the switch and ends at the general words at the bottom.
Words words_for(const GError* error) {
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CONNECTION_REFUSED:
        return {"The server is not answering", "It may be down or restarting."};
      case G_IO_ERROR_HOST_NOT_FOUND:
        return {"The server could not be found", "Check that this computer is connected to the network."};
      case G_IO_ERROR_NETWORK_UNREACHABLE:
      case G_IO_ERROR_HOST_UNREACHABLE:
        return {"No network connection", "This computer is not connected to a network that reaches the server."};
      case G_IO_ERROR_TIMED_OUT:
        return {"The server took too long to answer", "It may be busy, or the network is slow."};
      default:
        break;
    }
  }
  if (error->domain == G_RESOLVER_ERROR)
    return {"The server could not be found", "Check that this computer is connected to the network."};
  return {"The page could not be loaded", "Something between this computer and the server went wrong."};
}

// Errors that are not a failure to show: the user stopped the load, another
// navigation replaced it, or the response became a download.
bool worth_a_page(const GError* error) {
  if (error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED) return false;
  if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED) return false;
  return error->domain != WEBKIT_POLICY_ERROR && error->domain != WEBKIT_PLUGIN_ERROR &&
         error->domain != WEBKIT_DOWNLOAD_ERROR;
}

GtkWidget* label(const std::string& text, const char* style_class = nullptr) {
  GtkWidget* widget = gtk_label_new(text.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(widget), TRUE);
  gtk_label_set_selectable(GTK_LABEL(widget), FALSE);
  gtk_label_set_max_width_chars(GTK_LABEL(widget), 60);
  gtk_label_set_justify(GTK_LABEL(widget), GTK_JUSTIFY_CENTER);
  if (style_class) gtk_style_context_add_class(gtk_widget_get_style_context(widget), style_class);
  return widget;
}

class LoadFailurePage {
 public:
  LoadFailurePage(WebKitWebView* view, std::string program_name) : view_(view), program_name_(std::move(program_name)) {
    g_signal_connect(view, "load-failed", G_CALLBACK(on_failed), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load), this);
    g_signal_connect_swapped(view, "destroy", G_CALLBACK(+[](LoadFailurePage* self) { delete self; }), this);
    network_ = retain(g_network_monitor_get_default());
    network_handler_ = g_signal_connect(network_.get(), "network-changed", G_CALLBACK(on_network), this);
  }

  // Runs inside the view's "destroy" signal. The default network monitor is shared by the process
  // and can outlive this object, so its handler must go, or a later network change would call into
  // freed memory. The page's button and key handlers hold this pointer too, hence the page is
  // destroyed as well.
  ~LoadFailurePage() {
    stop_timer();
    g_signal_handler_disconnect(network_.get(), network_handler_);
    g_signal_handlers_disconnect_by_data(view_, this);
    if (page_) gtk_widget_destroy(page_.get());
  }

 private:
  // The load event is not looked at, so a load that breaks off after its document was committed
  // shows the page as well. FALSE leaves the error to the engine.
  static gboolean on_failed(WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error, gpointer data) {
    auto* self = static_cast<LoadFailurePage*>(data);
    if (!worth_a_page(error)) return FALSE;
    self->show(uri ? uri : "", error);
    return TRUE;  // instead of the engine's own message
  }

  // Only the committed event counts: WebKit also sends the finished event after a failed load, and
  // hiding on that would take away the page just shown.
  static void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    // A document arrived: the server answered.
    if (event == WEBKIT_LOAD_COMMITTED) static_cast<LoadFailurePage*>(data)->hide();
  }

  static void on_network(GNetworkMonitor*, gboolean available, gpointer data) {
    auto* self = static_cast<LoadFailurePage*>(data);
    if (available && self->shown()) self->retry();
  }

  bool shown() const { return page_ && gtk_widget_get_visible(page_.get()); }

  void show(const std::string& address, const GError* error) {
    address_ = address;
    // Read before build(), which makes a visible page: asked later, a first failure would look
    // like a repeat and the count would not start again from 0.
    const bool first = !shown();
    if (first) failures_ = 0;
    ++failures_;
    build(words_for(error), error->message);
    // The wait doubles with each failure in a row: 2, 4, 8, 16, 32, then 2 << 5 = 64, cut to 60
    // seconds. The shift stops at 5, so a long outage cannot overflow it, and failures_ is at
    // least 1 here, so the subtraction cannot wrap.
    const guint wait = std::min(kFirstRetrySeconds << std::min(failures_ - 1, 5u), kLongestRetrySeconds);
    stderr_line("[sash] could not load " + address_ + " (" + error->message + "); trying again in " +
                std::to_string(wait) + " s");
    // Another navigation may fail while an earlier timer is pending; timer_ holds one id, so the
    // old timer goes first.
    stop_timer();
    timer_ = g_timeout_add_seconds(wait, +[](gpointer data) -> gboolean {
      auto* self = static_cast<LoadFailurePage*>(data);
      // This source ends by its return value, so its id is cleared before retry() calls
      // stop_timer(), which would otherwise remove it a second way.
      self->timer_ = 0;
      self->retry();
      return G_SOURCE_REMOVE;
    }, this);
  }

  void hide() {
    stop_timer();
    if (page_) gtk_widget_hide(page_.get());
  }

  // The pending timer is dropped even if no load is started here. A load already under way is left
  // to run, as a new one would cancel it.
  void retry() {
    stop_timer();
    if (address_.empty() || webkit_web_view_is_loading(view_)) return;
    webkit_web_view_load_uri(view_, address_.c_str());
  }

  void stop_timer() {
    if (timer_) g_source_remove(timer_);
    timer_ = 0;
  }

  void build(const Words& words, const char* detail) {
    if (page_) gtk_widget_destroy(page_.get());
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_widget_set_halign(column, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(column, GTK_ALIGN_CENTER);
    GtkWidget* icon = gtk_image_new_from_icon_name("network-error-symbolic", GTK_ICON_SIZE_DIALOG);
    gtk_image_set_pixel_size(GTK_IMAGE(icon), 64);
    gtk_style_context_add_class(gtk_widget_get_style_context(icon), "dim-label");
    GtkWidget* heading = label(words.heading);
    GCharPtr markup(g_markup_printf_escaped("<span size=\"x-large\" weight=\"bold\">%s</span>", words.heading));
    gtk_label_set_markup(GTK_LABEL(heading), markup.get());
    GtkWidget* retry_button = gtk_button_new_with_mnemonic("_Try Again");
    gtk_style_context_add_class(gtk_widget_get_style_context(retry_button), "suggested-action");
    gtk_widget_set_halign(retry_button, GTK_ALIGN_CENTER);
    g_signal_connect_swapped(retry_button, "clicked", G_CALLBACK(+[](LoadFailurePage* self) { self->retry(); }), this);

    gtk_box_pack_start(GTK_BOX(column), icon, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), heading, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), label(program_name_ + " could not open its page. " + words.advice), FALSE,
                       FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), label(address_, "dim-label"), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), label(detail ? detail : "", "dim-label"), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), label("It is loaded again by itself as soon as the server answers."), FALSE,
                       FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), retry_button, FALSE, FALSE, 12);

    // An event box with the theme's background hides the view under it.
    GtkWidget* page = gtk_event_box_new();
    gtk_widget_set_name(page, "load-failure");
    gtk_style_context_add_class(gtk_widget_get_style_context(page), "background");
    gtk_container_add(GTK_CONTAINER(page), column);
    g_signal_connect(page, "key-press-event", G_CALLBACK(on_key), this);
    page_ = retain(page);
    gtk_overlay_add_overlay(GTK_OVERLAY(gtk_widget_get_parent(GTK_WIDGET(view_))), page);
    gtk_widget_show_all(page);
    // With the focus on the button, Enter tries again at once, and keys the button does not use
    // travel up to the page, where on_key sees them.
    gtk_widget_grab_focus(retry_button);
  }

  // Reload keys mean Try again here: the view under the page has nothing to reload.
  static gboolean on_key(GtkWidget*, GdkEventKey* key, gpointer data) {
    // The default mask drops lock keys such as Caps Lock. F5 counts alone or with Shift or
    // Control, while Alt+F5 leaves a bit over and is passed on. R needs Control, and arrives as
    // the capital when Shift is held.
    const auto mods = key->state & gtk_accelerator_get_default_mod_mask();
    const bool reload = (key->keyval == GDK_KEY_F5 && (mods & ~GDK_SHIFT_MASK & ~GDK_CONTROL_MASK) == 0) ||
                        ((key->keyval == GDK_KEY_r || key->keyval == GDK_KEY_R) && (mods & GDK_CONTROL_MASK));
    if (!reload) return FALSE;
    static_cast<LoadFailurePage*>(data)->retry();
    return TRUE;
  }

  WebKitWebView* view_;
  std::string program_name_;
  std::string address_;
  GObjectPtr<GtkWidget> page_;
  GObjectPtr<GNetworkMonitor> network_;
  gulong network_handler_ = 0;
  guint timer_ = 0;
  unsigned failures_ = 0;
};

}  // namespace

void show_load_failures(WebKitWebView* view, const std::string& program_name) {
  new LoadFailurePage(view, program_name);  // deletes itself with the view
}

}  // namespace sash::gtk
