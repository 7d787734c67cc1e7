#include "desktop/single_instance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "sash/browser/instance_name.hpp"
#include "sash/browser/profile_folder.hpp"
#include "base/stderr_line.hpp"

namespace sash::gtk {
namespace {

constexpr const char* kLockFile = "instance.lock";

// True when the copy that holds the session bus name was asked to come forward.
bool handed_over(GApplication* application) {
  if (!g_application_get_is_remote(application)) return false;
  g_application_activate(application);
  // The call is queued on the bus connection; it must leave before this process does.
  if (GDBusConnection* bus = g_application_get_dbus_connection(application))
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  return true;
}

}  // namespace

std::unique_ptr<SingleInstance> SingleInstance::claim(const std::string& product_name, const std::string& app_id,
                                                      const std::optional<std::filesystem::path>& profile,
                                                      std::function<void()> on_activate) {
  std::unique_ptr<SingleInstance> self(new SingleInstance);
  self->on_activate_ = std::move(on_activate);
  std::optional<std::filesystem::path> folder;
  if (profile && ensure_folder(*profile)) {
    // Every spelling of one folder (a link to it, a trailing slash) must give one bus name.
    std::error_code ec;
    folder = std::filesystem::canonical(*profile, ec);
    if (ec) folder = *profile;
  }
  const std::string bus_name = instance_bus_name(app_id, folder);
  if (g_application_id_is_valid(app_id.c_str()) && g_application_id_is_valid(bus_name.c_str())) {
#if GLIB_CHECK_VERSION(2, 74, 0)
    constexpr auto flags = G_APPLICATION_DEFAULT_FLAGS;
#else
    constexpr auto flags = G_APPLICATION_FLAGS_NONE;
#endif
    self->application_ = adopt(g_application_new(bus_name.c_str(), flags));
    self->activate_handler_ = g_signal_connect(self->application_.get(), "activate", G_CALLBACK(+[](GApplication*, gpointer data) {
      auto* instance = static_cast<SingleInstance*>(data);
      if (instance->on_activate_) instance->on_activate_();
    }), self.get());
    // Without a session bus this registers nothing and reports success: the lock below still holds.
    GError* error = nullptr;
    if (!g_application_register(self->application_.get(), nullptr, &error)) {
      stderr_line("[sash] cannot register " + bus_name + " on the session bus: " + take_message(error));
    } else if (handed_over(self->application_.get())) {
      stderr_line(product_name + " is already running; its window was brought to the front.");
      return nullptr;
    }
  }
  if (folder) {
    const auto path = *profile / kLockFile;
    // Close-on-exec: the engine's processes must not inherit the lock and keep it after this one ends.
    self->lock_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (self->lock_ < 0) {
      stderr_line("[sash] cannot open " + path.string() + ": " + std::strerror(errno));
    } else if (flock(self->lock_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) {
        stderr_line(product_name + " is already running with the profile folder " + profile->string() +
                    "; this copy ends so that the two do not overwrite each other's data.");
        return nullptr;
      }
      stderr_line("[sash] cannot lock " + path.string() + ": " + std::strerror(errno));
    }
  }
  return self;
}

SingleInstance::~SingleInstance() {
  if (application_ && activate_handler_) g_signal_handler_disconnect(application_.get(), activate_handler_);
  if (lock_ >= 0) close(lock_);
}

}  // namespace sash::gtk
