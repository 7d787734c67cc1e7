// The hand-off on a Linux desktop. Outside text only ever travels as one
// argument of a GLib call (a URI, a file name, one argv element), never
// through a shell or a command line built from it.
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

#include <gio/gio.h>

#include "sash/glib/glib_ptr.hpp"
#include "os_error.hpp"
#include "sash/opener/launcher.hpp"

namespace sash::opener {
namespace {

// C strings end at the first NUL, so a text holding one would reach the
// desktop cut short: a different address than the one the scope checked.
Result<void> refuse_nul(std::string_view text) {
  if (text.find('\0') == std::string_view::npos) return {};
  return fail(os_error_text(std::make_error_code(std::errc::invalid_argument)));
}

Result<void> launch_default_for_uri(const char* uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) return fail(take_message(error));
  return {};
}

// Without an address and without the usual socket, GIO would start a bus of
// its own (dbus-launch): not something revealing a file should do.
bool session_bus_expected() {
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
  const GCharPtr socket(g_build_filename(g_get_user_runtime_dir(), "bus", nullptr));
  return access(socket.get(), F_OK) == 0;
}

class DesktopLauncher final : public Launcher {
 public:
  Result<void> open_url(const std::string& url) override {
    if (auto bad = refuse_nul(url); !bad) return bad;
    return launch_default_for_uri(url.c_str());
  }

  Result<void> open_path(const std::string& path) override {
    if (auto bad = refuse_nul(path); !bad) return bad;
    // The file's URI, so that the default handler for its type is chosen just
    // as for an address; relative paths count from the working directory.
    const GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    const GCharPtr uri(g_file_get_uri(file.get()));
    return launch_default_for_uri(uri.get());
  }

  Result<void> open_with(const std::string& program, const std::string& argument) override {
    if (auto bad = refuse_nul(program); !bad) return bad;
    if (auto bad = refuse_nul(argument); !bad) return bad;
    // argv[1] is the text itself. Without G_SPAWN_DO_NOT_REAP_CHILD GLib
    // reaps the child, so nothing waits for it and no zombie is left.
    gchar* argv[] = {const_cast<gchar*>(program.c_str()), const_cast<gchar*>(argument.c_str()), nullptr};
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error))
      return fail(take_message(error));
    return {};
  }

  Result<void> show_item(const std::filesystem::path& item) override {
    if (!session_bus_expected()) return fail("no session bus");
    GError* error = nullptr;
    const GCharPtr uri(g_filename_to_uri(item.c_str(), nullptr, &error));
    if (!uri) return fail(take_message(error));
    const GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    if (!bus) return fail(take_message(error));
    const gchar* uris[] = {uri.get(), nullptr};
    // The reply comes once the file manager has taken the request; it does
    // not wait for a window. An inactive service is started by the bus.
    const GVariantPtr reply(g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), G_VARIANT_TYPE_UNIT, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        &error));
    if (!reply) return fail(take_message(error));
    return {};
  }
};

}  // namespace

std::shared_ptr<Launcher> desktop_launcher() { return std::make_shared<DesktopLauncher>(); }

}  // namespace sash::opener
