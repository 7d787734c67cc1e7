/*
 * Joins the given bus as a client of its own, exports one object there and answers the calls made
 * on it from a dedicated thread. The constructor asks for the bus name last, so by the time the
 * name is owned the object is registered and its thread started. on_call runs on that thread and
 * appends to calls_ under mutex_, while calls() copies the list out under the same lock. The
 * destructor gives the name back first and then takes the rest down.
 */
#include "fake_file_manager.hpp"

#include <gtest/gtest.h>

namespace sash::opener::testing {
namespace {

constexpr const char* name = "org.freedesktop.FileManager1";
constexpr const char* interface_xml = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems"><arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/></method>
  </interface></node>)";

// RequestName and ReleaseName answered by the bus itself: once they return,
// the name is owned (or free) for every later call.
void call_bus(GDBusConnection* connection, const char* method, GVariant* parameters) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", method, parameters, nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  EXPECT_NE(reply, nullptr) << method << ": " << (error ? error->message : "");
  if (reply) g_variant_unref(reply);
  if (error) g_error_free(error);
}

}  // namespace

FakeFileManager::FakeFileManager(const std::string& bus_address, bool fail_calls) : fail_calls_(fail_calls) {
  GError* error = nullptr;
  connection_ = g_dbus_connection_new_for_address_sync(
      bus_address.c_str(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  // Leaving connection_ null tells the destructor that nothing else was set up: no loop, no
  // context and no running thread to join.
  if (!connection_) {
    ADD_FAILURE() << error->message;
    g_error_free(error);
    return;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(interface_xml, nullptr);
  static const GDBusInterfaceVTable vtable{&FakeFileManager::on_call, nullptr, nullptr, {}};
  // Calls are delivered to the context that is the thread's default at
  // registration: this object's own, run by its own thread.
  context_ = g_main_context_new();
  loop_ = g_main_loop_new(context_, FALSE);
  g_main_context_push_thread_default(context_);
  registration_ = g_dbus_connection_register_object(connection_, "/org/freedesktop/FileManager1",
                                                    node->interfaces[0], &vtable, this, nullptr, &error);
  g_main_context_pop_thread_default(context_);
  g_dbus_node_info_unref(node);
  EXPECT_NE(registration_, 0u);
  // The lambda takes the loop pointer by value, so the thread needs no access to the object's
  // members to start.
  thread_ = std::thread([loop = loop_] { g_main_loop_run(loop); });
  call_bus(connection_, "RequestName", g_variant_new("(su)", name, 4u /* do not queue */));
}

FakeFileManager::~FakeFileManager() {
  if (!connection_) return;
  call_bus(connection_, "ReleaseName", g_variant_new("(s)", name));
  g_dbus_connection_unregister_object(connection_, registration_);
  g_main_loop_quit(loop_);
  // The thread is inside g_main_loop_run until this returns, so the loop and its context may only
  // be released afterwards.
  thread_.join();
  g_dbus_connection_close_sync(connection_, nullptr, nullptr);
  g_object_unref(connection_);
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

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
  // "as" hands out a new iterator that has to be freed below, while "&s" only lends a pointer into
  // parameters; the texts are therefore copied into call.
  g_variant_get(parameters, "(as&s)", &uris, &startup_id);
  for (const gchar* uri; g_variant_iter_loop(uris, "&s", &uri);) call.uris.emplace_back(uri);
  g_variant_iter_free(uris);
  call.startup_id = startup_id;
  {
    // Recorded before any reply goes out, so a caller that has its answer, even the error, already
    // finds its call in calls().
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
