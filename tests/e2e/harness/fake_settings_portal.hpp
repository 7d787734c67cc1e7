// The desktop's settings portal as a test plays it on a private session bus:
// it answers the appearance colour scheme (1 dark, 2 light, 0 no preference)
// and announces a change the way the real portal does.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/bus_object.hpp"

namespace e2e {

class FakeSettingsPortal {
 public:
  // Owns org.freedesktop.portal.Desktop on the bus before it returns.
  FakeSettingsPortal(const std::string& bus_address, std::uint32_t color_scheme);
  ~FakeSettingsPortal();
  FakeSettingsPortal(const FakeSettingsPortal&) = delete;
  FakeSettingsPortal& operator=(const FakeSettingsPortal&) = delete;

  // Stores the value and emits SettingChanged for it.
  void set_color_scheme(std::uint32_t value);
  // Every call received, as "<method> <namespace> <key>".
  std::vector<std::string> calls() const;

 private:
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);

  mutable std::mutex mutex_;
  std::uint32_t color_scheme_;
  std::vector<std::string> calls_;
  std::unique_ptr<test_support::BusObject> bus_;  // last: gone first, before what its calls use
};

}  // namespace e2e
