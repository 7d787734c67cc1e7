/*
 * Starts an accessibility bus for a test's own session bus and reads or operates a program's
 * accessible widgets through it. Startup talks D-Bus directly: the launcher must own its name
 * before it can be asked for the address of the second bus, on which the registry is then started.
 * Afterwards each query or action runs a fresh Python script against the session bus address and a
 * process id, so no widget state is kept between calls. Failures while reading or acting come back
 * as empty or false, while a failed startup throws.
 */
#include "harness/accessibility.hpp"

#include <gio/gio.h>

#include <sstream>
#include <stdexcept>

#include "harness/wait.hpp"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// One method call on the bus at `bus`; null when it fails.
GVariant* call(const std::string& bus, const char* destination, const char* path, const char* interface,
               const char* method, GVariant* arguments, const GVariantType* reply_type) {
  GError* error = nullptr;
  // Connecting by address keeps the call on the bus the caller names, not the process's default
  // one. The message-bus flag makes GLib send the initial Hello, without which a bus daemon would
  // not route the call.
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      bus.c_str(), static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                     G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (!connection) {
    g_error_free(error);
    // Arguments arrive as a floating reference that the call below would consume. With no call
    // made, it is sunk and released here.
    if (arguments) g_variant_unref(g_variant_ref_sink(arguments));
    return nullptr;
  }
  // Blocks for up to 60 s. A reply whose type differs from reply_type also counts as failure and
  // gives null; otherwise the caller owns the reply and must unref it.
  GVariant* reply = g_dbus_connection_call_sync(connection, destination, path, interface, method, arguments,
                                                reply_type, G_DBUS_CALL_FLAGS_NONE, 60000, nullptr, nullptr);
  g_object_unref(connection);
  return reply;
}

bool name_has_owner(const std::string& bus, const char* name) {
  GVariant* reply = call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "NameHasOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"));
  // Must be a gboolean: g_variant_get writes an int-sized value for "b", more than a C++ bool
  // holds. It stays FALSE when the call failed, so that reads as "no owner".
  gboolean owned = FALSE;
  if (reply) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  return owned;
}

// The registry is started on the accessibility bus when a program first asks
// for it; on a busy machine that can take longer than a program waits as it
// starts (it then runs without accessibility), so it is started beforehand.
bool start_registry(const std::string& session_bus) {
  GVariant* reply = call(session_bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
                         G_VARIANT_TYPE("(s)"));
  if (!reply) return false;
  const gchar* address = nullptr;
  g_variant_get(reply, "(&s)", &address);
  // The "&s" format lends a pointer into the reply, so the text is copied before the reply is
  // released.
  const std::string bus = address ? address : "";
  g_variant_unref(reply);
  GVariant* started = call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "StartServiceByName", g_variant_new("(su)", "org.a11y.atspi.Registry", 0u),
                           G_VARIANT_TYPE("(u)"));
  if (started) g_variant_unref(started);
  // Ownership of the name decides the result, not the start reply, so a registry that was already
  // running counts as success too.
  return name_has_owner(bus, "org.a11y.atspi.Registry");
}

// The arguments follow the interpreter and script: {"press", "412", "Reload"} becomes python3, the
// script, press, 412, Reload.
std::unique_ptr<Process> run_script(const std::string& bus, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"/usr/bin/python3", ACCESSIBLE_TREE_SCRIPT});
  return std::make_unique<Process>(arguments, std::map<std::string, std::string>{{"DBUS_SESSION_BUS_ADDRESS", bus}});
}

}  // namespace

AccessibilityBus::AccessibilityBus(const SessionBus& bus) {
  launcher_ = std::make_unique<Process>(std::vector<std::string>{AT_SPI_BUS_LAUNCHER, "--launch-immediately"},
                                        std::map<std::string, std::string>{
                                            {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                                            {"XDG_RUNTIME_DIR", runtime_.path().string()},
                                            {"DISPLAY", ""}});
  // The order matters: the address can be asked for only once the launcher owns its name. Each
  // probe is repeated until it succeeds or its own limit, 30 s or 60 s, runs out.
  if (!eventually([&] { return name_has_owner(bus.address(), "org.a11y.Bus"); }, 30s) ||
      !eventually([&] { return start_registry(bus.address()); }, 60s))
    throw std::runtime_error("the accessibility bus did not start: " + launcher_->stderr_text());
}

// Takes a new snapshot on each call, one node per output line with four tab-separated fields:
// depth 2, role label, name Ready and 1 give a showing label at depth 2. A timeout or non-zero
// exit gives an empty list.
std::vector<AccessibleNode> AccessibleTree::read() const {
  auto script = run_script(bus_, {"dump", std::to_string(program_)});
  const auto status = script->wait(60s);
  std::vector<AccessibleNode> nodes;
  if (!status || *status != 0) return nodes;
  std::istringstream lines(script->stdout_text());
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    AccessibleNode node;
    std::string depth, showing;
    std::getline(fields, depth, '\t');
    std::getline(fields, node.role, '\t');
    std::getline(fields, node.name, '\t');
    std::getline(fields, showing, '\t');
    // std::stoi throws if a line does not begin with a number, so the script's standard output
    // must hold nothing but node lines.
    node.depth = std::stoi(depth);
    node.showing = showing == "1";
    nodes.push_back(std::move(node));
  }
  return nodes;
}

// Role and name must match exactly, and the node must be showing. False also results when the dump
// failed, so a check for absence cannot tell the two apart.
bool AccessibleTree::shows(const std::string& role, const std::string& name) const {
  for (const auto& node : read())
    if (node.showing && node.role == role && node.name == name) return true;
  return false;
}

std::vector<std::string> AccessibleTree::names(const std::string& role) const {
  std::vector<std::string> found;
  for (const auto& node : read())
    if (node.showing && node.role == role) found.push_back(node.name);
  return found;
}

// The script's exit status is the whole answer: zero within 60 s is success, anything else, a
// timeout included, is false.
bool AccessibleTree::press(const std::string& name) const {
  auto script = run_script(bus_, {"press", std::to_string(program_), name});
  const auto status = script->wait(60s);
  return status && *status == 0;
}

bool AccessibleTree::type(const std::string& name, const std::string& text) const {
  auto script = run_script(bus_, {"type", std::to_string(program_), name, text});
  const auto status = script->wait(60s);
  return status && *status == 0;
}

}  // namespace e2e
