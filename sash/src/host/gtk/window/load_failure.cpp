#include "window/load_failure.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "network/certificate_words.hpp"
#include "network/client_certificates.hpp"
#include "window/notice_page.hpp"
#include "base/translation.hpp"
#include "sash/browser/client_certificates.hpp"
#include "sash/browser/load_retry.hpp"
#include "sash/glib/glib_ptr.hpp"
#include "base/stderr_line.hpp"
#include "network/system_proxy.hpp"

namespace sash::gtk {
namespace {

struct Words {
  std::string heading;
  std::string advice;
};

// Every connection goes to the proxy when there is one: a connection that
// fails is the proxy's, and the server behind it was never asked.
bool proxy_unreachable(const GError* error) {
  if (error->domain == G_RESOLVER_ERROR) return true;
  if (error->domain != G_IO_ERROR) return false;
  switch (error->code) {
    case G_IO_ERROR_CONNECTION_REFUSED:
    case G_IO_ERROR_HOST_NOT_FOUND:
    case G_IO_ERROR_NETWORK_UNREACHABLE:
    case G_IO_ERROR_HOST_UNREACHABLE:
    case G_IO_ERROR_TIMED_OUT:
    case G_IO_ERROR_PROXY_FAILED:
      return true;
    default:
      return false;
  }
}

Words words_for(const GError* error, const std::optional<std::string>& proxy) {
  if (proxy && proxy_unreachable(error)) {
    const std::string name = proxy->substr(proxy->find("://") + 3);
    return {tr("The proxy server is not answering"),
            fill(tr("This computer reaches the network through the proxy server {proxy}, which is not answering. "
                    "Check that it is running, or ask the administrator of this computer's network."),
                 {{"proxy", name}})};
  }
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CONNECTION_REFUSED:
        return {tr("The server is not answering"), tr("It may be down or restarting.")};
      case G_IO_ERROR_HOST_NOT_FOUND:
        return {tr("The server could not be found"), tr("Check that this computer is connected to the network.")};
      case G_IO_ERROR_NETWORK_UNREACHABLE:
      case G_IO_ERROR_HOST_UNREACHABLE:
        return {tr("No network connection"),
                tr("This computer is not connected to a network that reaches the server.")};
      case G_IO_ERROR_TIMED_OUT:
        return {tr("The server took too long to answer"), tr("It may be busy, or the network is slow.")};
      default:
        break;
    }
  }
  if (error->domain == G_RESOLVER_ERROR)
    return {tr("The server could not be found"), tr("Check that this computer is connected to the network.")};
  return {tr("The page could not be loaded"), tr("Something between this computer and the server went wrong.")};
}

// Errors that are not a failure to show: the user stopped the load, another
// navigation replaced it, or the response became a download.
bool worth_a_page(const GError* error) {
  if (error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED) return false;
  if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED) return false;
  return error->domain != WEBKIT_POLICY_ERROR && error->domain != WEBKIT_PLUGIN_ERROR &&
         error->domain != WEBKIT_DOWNLOAD_ERROR;
}

class LoadFailureWatch {
 public:
  LoadFailureWatch(GtkOverlay* overlay, WebKitWebView* view, LoadFailureOptions options)
      : view_(view), options_(std::move(options)), page_(overlay, [this] { retry(); }) {
    g_signal_connect(view, "load-failed", G_CALLBACK(on_failed), this);
    g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_certificate_refused), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load), this);
    g_signal_connect_swapped(view, "destroy", G_CALLBACK(+[](LoadFailureWatch* self) { delete self; }), this);
  }

  ~LoadFailureWatch() {
    stop_timer();
    if (network_) g_signal_handler_disconnect(network_.get(), network_handler_);
    g_signal_handlers_disconnect_by_data(view_, this);
  }

 private:
  static gboolean on_failed(WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error, gpointer data) {
    auto* self = static_cast<LoadFailureWatch*>(data);
    if (self->show_certificate_not_taken(uri ? uri : "", error)) return TRUE;
    if (!worth_a_page(error)) return FALSE;
    self->show_failure(uri ? uri : "", error);
    return TRUE;  // instead of the engine's own message
  }

  static gboolean on_certificate_refused(WebKitWebView*, const char* uri, GTlsCertificate* certificate,
                                         GTlsCertificateFlags errors, gpointer data) {
    static_cast<LoadFailureWatch*>(data)->show_refused_certificate(uri ? uri : "", certificate, errors);
    return TRUE;
  }

  static void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    // A document arrived: the server answered.
    if (event != WEBKIT_LOAD_COMMITTED) return;
    auto* self = static_cast<LoadFailureWatch*>(data);
    self->stop_timer();
    self->system_proxy_.cancel();
    self->retries_.reset();
    self->page_.hide();
  }

  static void on_network(GNetworkMonitor*, gboolean available, gpointer data) {
    auto* self = static_cast<LoadFailureWatch*>(data);
    if (!available || !self->timer_) return;  // only a retry that is due anyway comes sooner
    if (self->retries_.may_retry_on_network_change(LoadRetry::Clock::now())) self->retry();
  }

  bool retried_by_itself(const std::string& address) const {
    auto url = Url::parse(address);
    return url && options_.is_app_page && options_.is_app_page(*url);
  }

  // Without a proxy of the entry's, the system's settings may have sent the
  // connection to one: which, the resolver tells (the failure waits for it).
  void show_failure(const std::string& address, const GError* error) {
    stop_timer();
    if (options_.proxy || !proxy_unreachable(error)) return show_failure_page(address, error, options_.proxy);
    std::shared_ptr<GError> failure(g_error_copy(error), g_error_free);
    system_proxy_.find(address, [this, address, failure](std::optional<std::string> proxy) {
      show_failure_page(address, failure.get(), proxy);
    });
  }

  void show_failure_page(const std::string& address, const GError* error, const std::optional<std::string>& proxy) {
    address_ = address;
    stop_timer();
    const Words words = words_for(error, proxy);
    NoticeText text{"network-error-symbolic", words.heading, {}, {address_, error->message}, tr("_Try Again")};
    const TextValues program{{"program", options_.program_name}};
    if (!retried_by_itself(address_)) {
      text.paragraphs = {fill(tr("{program} could not open this page."), program), words.advice};
      stderr_line("[sash] could not load " + address_ + " (" + error->message + ")");
      page_.show(text);
      return;
    }
    text.paragraphs = {fill(tr("{program} could not open its page."), program), words.advice,
                       tr("It is loaded again by itself as soon as the server answers.")};
    watch_network();
    const auto wait = retries_.failed(LoadRetry::Clock::now());
    stderr_line("[sash] could not load " + address_ + " (" + error->message + "); trying again in " +
                std::to_string(wait.count()) + " s");
    timer_ = g_timeout_add_seconds(static_cast<guint>(wait.count()), +[](gpointer data) -> gboolean {
      auto* self = static_cast<LoadFailureWatch*>(data);
      self->timer_ = 0;
      self->retry();
      return G_SOURCE_REMOVE;
    }, this);
    page_.show(text);
  }

  // A certificate does not mend itself: only the user tries again.
  void show_refused_certificate(const std::string& address, GTlsCertificate* certificate,
                                GTlsCertificateFlags errors) {
    address_ = address;
    stop_timer();
    system_proxy_.cancel();
    auto url = Url::parse(address);
    const std::string host = url ? std::string(url->host()) : address;
    const CertificateWords words = certificate_words(errors, host);
    NoticeText text{"channel-insecure-symbolic", words.heading, words.paragraphs, {address_}, tr("_Try Again")};
    text.paragraphs.push_back(
        fill(tr("Ask the administrator who runs {host} to fix its certificate. Nothing was sent to the server."),
             {{"host", host}}));
    stderr_line("[sash] refused the certificate of " + host + " for " + address_ + " (" + words.summary + ")");
    page_.show(text, certificate_details(certificate));
  }

  // The network monitor is made with the first retry, not with the view: most
  // runs never need it, and making it asks the system (a bus call or a netlink
  // socket) before the first page could load.
  void watch_network() {
    if (network_) return;
    network_ = retain(g_network_monitor_get_default());
    network_handler_ = g_signal_connect(network_.get(), "network-changed", G_CALLBACK(on_network), this);
  }

  // A server that asked for a certificate and ended the connection: it got
  // none, or refused the one it got. Like a refused server certificate, this
  // does not mend itself: only the user tries again, and is asked again.
  bool show_certificate_not_taken(const std::string& address, const GError* error) {
    const bool cancelled = (error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED) ||
                           g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    // A server that refuses the certificate may close the connection while
    // the engine still writes to it: the refusal then arrives as a broken
    // pipe or a closed connection, not as a TLS alert (seen on a busy machine).
    const bool ended = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_BROKEN_PIPE) ||
                       g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED);
    auto url = Url::parse(address);
    if ((error->domain != G_TLS_ERROR && !cancelled && !ended) || !url || url->scheme() != "https") return false;
    const std::string host(url->host());
    const auto outcome = take_certificate_outcome(view_, host, url->port().value_or(443));
    // The user stopped a load after giving a certificate: not the server's answer.
    if (outcome == CertificateOutcome::not_asked || (cancelled && outcome == CertificateOutcome::given)) return false;
    address_ = address;
    stop_timer();
    const RefusalWords words = certificate_refusal_words(host, outcome == CertificateOutcome::given);
    NoticeText text{"channel-insecure-symbolic", words.heading, words.paragraphs, {address_, error->message},
                    tr("_Try Again")};
    stderr_line("[sash] " + host + (outcome == CertificateOutcome::given ? " refused the certificate it was given"
                                                                         : " was given no certificate") +
                " for " + address_ + " (" + error->message + ")");
    page_.show(text);
    return true;
  }

  void retry() {
    stop_timer();
    if (address_.empty() || webkit_web_view_is_loading(view_)) return;
    webkit_web_view_load_uri(view_, address_.c_str());
  }

  void stop_timer() {
    if (timer_) g_source_remove(timer_);
    timer_ = 0;
  }

  WebKitWebView* view_;
  LoadFailureOptions options_;
  NoticePage page_;
  std::string address_;
  LoadRetry retries_;
  SystemProxyLookup system_proxy_;
  GObjectPtr<GNetworkMonitor> network_;
  gulong network_handler_ = 0;
  guint timer_ = 0;
};

}  // namespace

void watch_load_failures(GtkOverlay* overlay, WebKitWebView* view, LoadFailureOptions options) {
  new LoadFailureWatch(overlay, view, std::move(options));  // deletes itself with the view
}

}  // namespace sash::gtk
