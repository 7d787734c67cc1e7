/*
 * Asks GIO's default resolver for an address's proxies without blocking and reduces the list to
 * one optional answer. The callback travels through GIO in a heap record, and starting a new
 * lookup first cancels the one under way.
 */
#include "network/system_proxy.hpp"

namespace sash::gtk {

namespace {

struct Pending {
  std::function<void(std::optional<std::string>)> answer;
};

}  // namespace

void SystemProxyLookup::find(const std::string& address, std::function<void(std::optional<std::string>)> answer) {
  cancel();
  cancellable_ = adopt(g_cancellable_new());
  g_proxy_resolver_lookup_async(
      g_proxy_resolver_get_default(), address.c_str(), cancellable_.get(),
      +[](GObject* resolver, GAsyncResult* result, gpointer data) {
        // Takes the record back first, so every return below frees it, the cancelled one included.
        std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        GError* raw = nullptr;
        gchar** proxies = g_proxy_resolver_lookup_finish(G_PROXY_RESOLVER(resolver), result, &raw);
        GErrorPtr error(raw);
        if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;  // its owner is gone
        std::optional<std::string> proxy;
        if (proxies && proxies[0] && g_strcmp0(proxies[0], "direct://") != 0) proxy = proxies[0];
        g_strfreev(proxies);
        pending->answer(std::move(proxy));
      },
      new Pending{std::move(answer)});
}

void SystemProxyLookup::cancel() {
  if (cancellable_) g_cancellable_cancel(cancellable_.get());
  cancellable_.reset();
}

}  // namespace sash::gtk
