#include "support/bus_object.hpp"

#include <stdexcept>

namespace test_support {
namespace {

std::string take_message(GError* error) {
  std::string text = error ? error->message : "unknown error";
  g_clear_error(&error);
  return text;
}

}  // namespace

BusObject::BusObject(const std::string& bus_address, const char* name, const char* path, const char* xml,
                     const GDBusInterfaceVTable* vtable, gpointer user_data, const std::string& what)
    : what_(what), name_(name), path_(path) {
  GError* error = nullptr;
  connection_ = g_dbus_connection_new_for_address_sync(
      bus_address.c_str(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (!connection_) throw std::runtime_error(what + ": no bus connection: " + take_message(error));

  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, nullptr);
  // Calls arrive on the context that is the thread's default at registration:
  // this object's own, which its own thread runs.
  context_ = g_main_context_new();
  loop_ = g_main_loop_new(context_, FALSE);
  g_main_context_push_thread_default(context_);
  registration_ = g_dbus_connection_register_object(connection_, path, node->interfaces[0], vtable, user_data,
                                                    nullptr, &error);
  g_main_context_pop_thread_default(context_);
  g_dbus_node_info_unref(node);
  if (!registration_) throw std::runtime_error(what + ": cannot export: " + take_message(error));

  // The bus answers RequestName itself, so once it returns the name is ours
  // for every program that starts later.
  GVariant* reply = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "RequestName",
                                                g_variant_new("(su)", name, 4u /* do not queue */),
                                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  guint32 result = 0;
  if (reply) {
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
  }
  if (result != 1 /* primary owner */) throw std::runtime_error(what + ": the name is not ours: " + take_message(error));
  thread_ = std::thread([loop = loop_] { g_main_loop_run(loop); });
}

void BusObject::emit(const char* interface, const char* signal, GVariant* parameters) {
  GError* error = nullptr;
  if (!g_dbus_connection_emit_signal(connection_, nullptr, path_.c_str(), interface, signal, parameters, &error))
    throw std::runtime_error(what_ + ": " + signal + " not sent: " + take_message(error));
  g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
}

BusObject::~BusObject() {
  // Released by the bus itself once this returns: a next object under the
  // same name, on the same bus, can own it at once.
  GVariant* reply = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "ReleaseName", g_variant_new("(s)", name_.c_str()),
                                                nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  if (reply) g_variant_unref(reply);
  g_dbus_connection_unregister_object(connection_, registration_);
  g_main_loop_quit(loop_);
  thread_.join();
  g_dbus_connection_close_sync(connection_, nullptr, nullptr);
  g_object_unref(connection_);
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

}  // namespace test_support
