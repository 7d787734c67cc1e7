// One object a test serves on a private session bus under a well-known name,
// with its method calls answered on a thread of its own: the desktop services
// the end-to-end tests stand in for, and the file manager of the opener's.
#pragma once

#include <gio/gio.h>

#include <string>
#include <thread>

namespace test_support {

class BusObject {
 public:
  // Exports the first interface of `xml` at `path` and owns `name` on the bus
  // before it returns; `what` names the object in errors, which are thrown.
  // The name is free again once the object is gone.
  BusObject(const std::string& bus_address, const char* name, const char* path, const char* xml,
            const GDBusInterfaceVTable* vtable, gpointer user_data, const std::string& what);
  ~BusObject();
  BusObject(const BusObject&) = delete;
  BusObject& operator=(const BusObject&) = delete;

  // Emits `signal` of `interface` from this object's path (taking a floating
  // `parameters`) and flushes it, so a test's next step cannot overtake it.
  void emit(const char* interface, const char* signal, GVariant* parameters);

 private:
  std::string what_;
  std::string name_;
  std::string path_;
  GDBusConnection* connection_ = nullptr;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  guint registration_ = 0;
  std::thread thread_;
};

}  // namespace test_support
