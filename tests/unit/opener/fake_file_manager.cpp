/*
 * Puts an object on the given bus and routes its method calls to on_call, which copies the
 * arguments into a list and then replies. The mutex guards that list, and calls() returns a copy,
 * so a test can look while more calls arrive.
 */
#include "fake_file_manager.hpp"

namespace sash::opener::testing {
namespace {

constexpr const char* name = "org.freedesktop.FileManager1";
constexpr const char* interface_xml = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems"><arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/></method>
  </interface></node>)";

}  // namespace

FakeFileManager::FakeFileManager(const std::string& bus_address, bool fail_calls) : fail_calls_(fail_calls) {
  static const GDBusInterfaceVTable vtable{&FakeFileManager::on_call, nullptr, nullptr, {}};
  // `this` comes back as on_call's `data`, so the object must not move while bus_ lives.
  bus_ = std::make_unique<test_support::BusObject>(bus_address, name, "/org/freedesktop/FileManager1", interface_xml,
                                                   &vtable, this, "file manager");
}

FakeFileManager::~FakeFileManager() = default;

std::vector<ShowItemsCall> FakeFileManager::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void FakeFileManager::on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                              GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<FakeFileManager*>(data);
  ShowItemsCall call;
  GVariantIter* uris = nullptr;
  const gchar* startup_id = nullptr;
  g_variant_get(parameters, "(as&s)", &uris, &startup_id);
  // "&s" only lends each string from the parameters, hence the copy; the iterator itself is owned
  // here and freed below.
  for (const gchar* uri; g_variant_iter_loop(uris, "&s", &uri);) call.uris.emplace_back(uri);
  g_variant_iter_free(uris);
  call.startup_id = startup_id;
  {
    // Recorded before the reply, so a caller holding its answer, even an error, already finds the
    // call in calls().
    std::lock_guard lock(self->mutex_);
    self->calls_.push_back(std::move(call));
  }
  if (g_strcmp0(method, "ShowItems") != 0 || self->fail_calls_) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed", "cannot show");
    return;
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

}  // namespace sash::opener::testing
