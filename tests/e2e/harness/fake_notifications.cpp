/*
 * Plays the notification service on a bus and hands the recorded Notify calls to the test in order
 * of arrival. on_call() appends to shown_ and wakes next(), which moves the index taken_ forward
 * through that list. Both sides hold mutex_ while they touch the list. Taken entries stay in the
 * vector, so an index stays valid.
 */
#include "harness/fake_notifications.hpp"

namespace e2e {
namespace {

constexpr const char* kNotificationsName = "org.freedesktop.Notifications";
constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";
// GDBus checks a call's arguments against this description before it reaches the handler, which is
// why on_call() reads them by position without checking types.
constexpr const char* kNotificationsXml = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" name="app_name" direction="in"/><arg type="u" name="replaces_id" direction="in"/>
      <arg type="s" name="app_icon" direction="in"/><arg type="s" name="summary" direction="in"/>
      <arg type="s" name="body" direction="in"/><arg type="as" name="actions" direction="in"/>
      <arg type="a{sv}" name="hints" direction="in"/><arg type="i" name="expire_timeout" direction="in"/>
      <arg type="u" name="id" direction="out"/></method>
    <method name="CloseNotification"><arg type="u" name="id" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" name="capabilities" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" name="name" direction="out"/><arg type="s" name="vendor" direction="out"/>
      <arg type="s" name="version" direction="out"/><arg type="s" name="spec_version" direction="out"/></method>
    <signal name="NotificationClosed"><arg type="u" name="id"/><arg type="u" name="reason"/></signal>
    <signal name="ActionInvoked"><arg type="u" name="id"/><arg type="s" name="action_key"/></signal>
  </interface></node>)";

}  // namespace

FakeNotifications::FakeNotifications(const std::string& bus_address) {
  // Only method calls have a handler, as the interface declares no properties. The `this` passed
  // below comes back to on_call() as its data pointer.
  static const GDBusInterfaceVTable vtable{&FakeNotifications::on_call, nullptr, nullptr, {}};
  bus_ = std::make_unique<test_support::BusObject>(bus_address, kNotificationsName, kNotificationsPath, kNotificationsXml, &vtable, this, "notifications");
}

FakeNotifications::~FakeNotifications() = default;

std::optional<ShownNotification> FakeNotifications::next(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The condition is tested before any waiting, so a notification that came earlier is returned at
  // once.
  if (!changed_.wait_for(lock, timeout, [&] { return shown_.size() > taken_; })) return std::nullopt;
  // With three shown and one taken, this returns shown_[1] and leaves taken_ at 2.
  return shown_[taken_++];
}

void FakeNotifications::on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<FakeNotifications*>(data);
  const std::string name = method;
  if (name == "Notify") {
    const gchar *app = nullptr, *summary = nullptr, *body = nullptr;
    // "&s" borrows the text from `parameters`, so nothing is freed here, and push_back copies it.
    // The replaces_id argument is not read: a replacement is recorded as one more notification
    // with a new id.
    g_variant_get_child(parameters, 0, "&s", &app);
    g_variant_get_child(parameters, 3, "&s", &summary);
    g_variant_get_child(parameters, 4, "&s", &body);
    std::uint32_t id;
    {
      std::lock_guard lock(self->mutex_);
      self->shown_.push_back({app, summary, body});
      // Ids start at 1, as 0 is not a valid notification id. The local copy lets the reply be
      // built outside the lock.
      id = ++self->last_id_;
    }
    self->changed_.notify_all();
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
  } else if (name == "GetCapabilities") {
    const gchar* caps[] = {"body", "actions", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
  } else if (name == "GetServerInformation") {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "fake", "tests", "1", "1.2"));
  } else {
    // CloseNotification is the declared method left over. It has no result, and null stands for an
    // empty reply.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
}

}  // namespace e2e
