#include "window/theme.hpp"

#include <gio/gio.h>

#include "sash/glib/glib_ptr.hpp"

namespace sash::gtk {
namespace {

// org.freedesktop.appearance color-scheme: 0 no preference, 1 dark, 2 light.
// Read answers with the value inside one variant more than SettingChanged
// carries it; each unwrapping hands back a reference of its own.
void apply_portal_value(GVariant* value) {
  GVariantPtr inner(value ? g_variant_ref(value) : nullptr);
  while (inner && g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_VARIANT))
    inner.reset(g_variant_get_variant(inner.get()));
  if (!inner || !g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_UINT32)) return;
  const bool dark = g_variant_get_uint32(inner.get()) == 1;
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", dark, nullptr);
}

void watch_desktop_scheme() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  // Without a session bus address GIO would try to start a bus of its own.
  if (!g_getenv("DBUS_SESSION_BUS_ADDRESS")) return;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);  // no session bus: GTK's own setting stands
    return;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
      "Read", g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, 500, nullptr, &error);
  if (reply) {
    GVariant* value = g_variant_get_child_value(reply, 0);
    apply_portal_value(value);
    g_variant_unref(value);
    g_variant_unref(reply);
  }
  g_clear_error(&error);
  g_dbus_connection_signal_subscribe(
      bus, "org.freedesktop.portal.Desktop", "org.freedesktop.portal.Settings", "SettingChanged",
      "/org/freedesktop/portal/desktop", "org.freedesktop.appearance", G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* params, gpointer) {
        const gchar *ns, *key;
        GVariant* value;
        g_variant_get(params, "(&s&sv)", &ns, &key, &value);
        if (g_strcmp0(key, "color-scheme") == 0) apply_portal_value(value);
        g_variant_unref(value);
      },
      nullptr, nullptr);
  // The connection lives for the whole run: the subscription needs it.
}

}  // namespace

void follow_theme(GtkWindow*, std::optional<Theme> fixed) {
  if (fixed) {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", *fixed == Theme::dark, nullptr);
    return;
  }
  watch_desktop_scheme();
}

}  // namespace sash::gtk
