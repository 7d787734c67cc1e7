/*
 * Answers reads of the desktop's colour scheme over D-Bus and logs each read it gets. The test
 * changes the value from its side while on_call() reads it for callers, so mutex_ guards both the
 * value and the log. A change is stored first and announced afterwards.
 */
#include "harness/fake_settings_portal.hpp"

namespace e2e {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kPortalInterface = "org.freedesktop.portal.Settings";
constexpr const char* kPortalXml = R"(<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read"><arg type="s" name="namespace" direction="in"/><arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/></method>
    <method name="ReadOne"><arg type="s" name="namespace" direction="in"/><arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/></method>
    <signal name="SettingChanged"><arg type="s" name="namespace"/><arg type="s" name="key"/>
      <arg type="v" name="value"/></signal>
  </interface></node>)";

}  // namespace

FakeSettingsPortal::FakeSettingsPortal(const std::string& bus_address, std::uint32_t color_scheme)
    : color_scheme_(color_scheme) {
  static const GDBusInterfaceVTable vtable{&FakeSettingsPortal::on_call, nullptr, nullptr, {}};
  bus_ = std::make_unique<test_support::BusObject>(bus_address, kPortalName, kPortalPath, kPortalXml, &vtable, this, "portal");
}

FakeSettingsPortal::~FakeSettingsPortal() = default;

void FakeSettingsPortal::set_color_scheme(std::uint32_t value) {
  {
    // Stored before the signal goes out, so a program that reads the setting again on hearing it
    // gets the new value. The lock is released before emitting.
    std::lock_guard lock(mutex_);
    color_scheme_ = value;
  }
  bus_->emit(kPortalInterface, "SettingChanged",
             g_variant_new("(ssv)", "org.freedesktop.appearance", "color-scheme", g_variant_new_uint32(value)));
}

std::vector<std::string> FakeSettingsPortal::calls() const {
  // The result is a copy made under the lock, as on_call() may append at any time.
  std::lock_guard lock(mutex_);
  return calls_;
}

void FakeSettingsPortal::on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                 GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<FakeSettingsPortal*>(data);
  const gchar *ns = nullptr, *key = nullptr;
  // Read and ReadOne both take two strings, so one format serves both. The pointers borrow from
  // `parameters`.
  g_variant_get(parameters, "(&s&s)", &ns, &key);
  std::uint32_t scheme;
  {
    std::lock_guard lock(self->mutex_);
    // Logged before the key is checked, so reads of settings this portal does not have appear in
    // calls() too.
    self->calls_.push_back(std::string(method) + " " + ns + " " + key);
    scheme = self->color_scheme_;
  }
  if (g_strcmp0(ns, "org.freedesktop.appearance") != 0 || g_strcmp0(key, "color-scheme") != 0) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound",
                                               "Requested setting not found");
    // An invocation takes exactly one reply, and the error was it.
    return;
  }
  // Read is the older call and wraps the value in one more variant than ReadOne.
  GVariant* value = g_variant_new_uint32(scheme);
  // For scheme 1, ReadOne answers <uint32 1> and Read answers <<uint32 1>>; the "(v)" below adds
  // the outer variant in both cases.
  if (g_strcmp0(method, "Read") == 0) value = g_variant_new_variant(value);
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
}

}  // namespace e2e
