// The desktop's notification service (org.freedesktop.Notifications) as a
// test plays it on a private session bus: it keeps every notification it is
// asked to show, so a test can wait for one.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/bus_object.hpp"

namespace e2e {

struct ShownNotification {
  std::string app_name, summary, body;
};

class FakeNotifications {
 public:
  // Owns org.freedesktop.Notifications on the bus before it returns.
  explicit FakeNotifications(const std::string& bus_address);
  ~FakeNotifications();
  FakeNotifications(const FakeNotifications&) = delete;
  FakeNotifications& operator=(const FakeNotifications&) = delete;

  // The next notification not yet taken, waiting up to `timeout`.
  std::optional<ShownNotification> next(std::chrono::milliseconds timeout = std::chrono::seconds(60));

 private:
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<ShownNotification> shown_;
  std::size_t taken_ = 0;
  std::uint32_t last_id_ = 0;
  std::unique_ptr<test_support::BusObject> bus_;  // last: gone first, before what its calls use
};

}  // namespace e2e
