// org.freedesktop.FileManager1 on the tests' private bus: owns the name while
// it lives and writes down every ShowItems call, or answers it with an error.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/bus_object.hpp"

namespace sash::opener::testing {

struct ShowItemsCall {
  std::vector<std::string> uris;
  std::string startup_id;
};

class FakeFileManager {
 public:
  FakeFileManager(const std::string& bus_address, bool fail_calls = false);
  ~FakeFileManager();
  FakeFileManager(const FakeFileManager&) = delete;
  FakeFileManager& operator=(const FakeFileManager&) = delete;

  std::vector<ShowItemsCall> calls() const;

 private:
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);

  bool fail_calls_;
  mutable std::mutex mutex_;
  std::vector<ShowItemsCall> calls_;
  std::unique_ptr<test_support::BusObject> bus_;  // last: gone first, before what its calls use
};

}  // namespace sash::opener::testing
