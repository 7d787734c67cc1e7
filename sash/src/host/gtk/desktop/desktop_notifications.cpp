/*
 * Sends a notice over the session bus in two asynchronous steps, first getting the bus and then
 * calling Notify, with one heap record carried through the callbacks. Success and failure both end
 * in finish, which files the click action under the id the service returned, reports the outcome
 * and frees the record. Later signals look that id up, to run the action on a click and to drop it
 * when the notice closes. The table of actions has no lock, so these callbacks must all run on one
 * thread.
 */
#include "desktop/desktop_notifications.hpp"

#include <gio/gio.h>

#include <map>

#include "sash/glib/glib_ptr.hpp"
#include "base/translation.hpp"

namespace sash::gtk {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr int kCallTimeoutMs = 10000;

struct Pending {
  DesktopNotice notice;
  std::function<void()> clicked;
  std::function<void(bool)> sent;
};

// What each shown notice does when clicked, until the service closes it.
std::map<guint32, std::function<void()>>& click_actions() {
  static std::map<guint32, std::function<void()>> actions;
  return actions;
}

void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GVariant* parameters,
               gpointer) {
  guint32 id = 0;
  auto& actions = click_actions();
  if (g_strcmp0(name, "ActionInvoked") == 0) {
    const gchar* action = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &action);
    auto it = actions.find(id);
    // An id without an entry, such as that of a notice sent without a click action, is ignored.
    if (it == actions.end() || g_strcmp0(action, "default") != 0) return;
    // Run from a copy: if the action runs the main loop, a close signal could erase the entry
    // while it is still executing.
    auto clicked = it->second;
    clicked();
  } else if (g_strcmp0(name, "NotificationClosed") == 0) {
    guint32 reason = 0;
    g_variant_get(parameters, "(uu)", &id, &reason);
    actions.erase(id);
  }
}

void watch_signals(GDBusConnection* bus) {
  // The signals come on this connection only: keep it for the whole run.
  static GDBusConnection* watched = nullptr;
  // A second subscription on the same connection would run the action twice for one click.
  if (watched == bus) return;
  watched = G_DBUS_CONNECTION(g_object_ref(bus));
  g_dbus_connection_signal_subscribe(bus, kService, kService, nullptr, kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                     on_signal, nullptr, nullptr);
}

void finish(Pending* pending, guint32 id) {
  // Id 0 stands for failure, with no bus or no reply, so nothing is filed and the caller hears
  // false.
  if (id && pending->clicked) click_actions()[id] = std::move(pending->clicked);
  if (pending->sent) pending->sent(id != 0);
  delete pending;
}

void send(GDBusConnection* bus, Pending* pending) {
  // Subscribed before the call goes out, so that no signal about the new notice is missed.
  watch_signals(bus);
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  // Actions are pairs of key and label; on_signal accepts only the key "default".
  if (pending->clicked) {
    g_variant_builder_add(&actions, "s", "default");
    g_variant_builder_add(&actions, "s", trc("notification action", "Open"));
  }
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  const auto& n = pending->notice;
  // The 0 replaces no earlier notice, and the -1 leaves the expiry time to the service.
  g_dbus_connection_call(
      bus, kService, kPath, kService, "Notify",
      g_variant_new("(susssasa{sv}i)", n.app_name.c_str(), 0u, "", n.summary.c_str(), n.body.c_str(), &actions,
                    &hints, -1),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error));
        g_clear_error(&error);
        guint32 id = 0;
        if (reply) g_variant_get(reply.get(), "(u)", &id);
        finish(static_cast<Pending*>(data), id);
      },
      pending);
}

}  // namespace

void notify_desktop(const DesktopNotice& notice, std::function<void()> clicked, std::function<void(bool)> sent) {
  auto* pending = new Pending{notice, std::move(clicked), std::move(sent)};
  g_bus_get(G_BUS_TYPE_SESSION, nullptr,
            [](GObject*, GAsyncResult* result, gpointer data) {
              auto* pending = static_cast<Pending*>(data);
              GError* error = nullptr;
              GObjectPtr<GDBusConnection> bus(g_bus_get_finish(result, &error));
              g_clear_error(&error);
              if (!bus) return finish(pending, 0);
              send(bus.get(), pending);
            },
            pending);
}

}  // namespace sash::gtk
