// org.freedesktop.FileManager1 on the tests' private bus: owns the name while
// it lives and writes down every ShowItems call, or answers it with an error.
#pragma once

#include <gio/gio.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  guint registration_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<ShowItemsCall> calls_;
};

}  // namespace sash::opener::testing
