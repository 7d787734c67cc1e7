#include "harness/accessibility.hpp"

#include <gio/gio.h>

#include <sstream>
#include <stdexcept>

#include "harness/wait.hpp"

namespace e2e {
namespace {

using namespace std::chrono_literals;

bool name_has_owner(const std::string& bus, const char* name) {
  GError* error = nullptr;
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      bus.c_str(), static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                     G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (!connection) {
    g_error_free(error);
    return false;
  }
  GVariant* reply = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  gboolean owned = FALSE;
  if (reply) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  g_object_unref(connection);
  return owned;
}

std::unique_ptr<Process> run_script(const std::string& bus, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"/usr/bin/python3", ACCESSIBLE_TREE_SCRIPT});
  return std::make_unique<Process>(arguments, std::map<std::string, std::string>{{"DBUS_SESSION_BUS_ADDRESS", bus}});
}

}  // namespace

AccessibilityBus::AccessibilityBus(const SessionBus& bus) {
  launcher_ = std::make_unique<Process>(std::vector<std::string>{AT_SPI_BUS_LAUNCHER, "--launch-immediately"},
                                        std::map<std::string, std::string>{
                                            {"DBUS_SESSION_BUS_ADDRESS", bus.address()}, {"DISPLAY", ""}});
  if (!eventually([&] { return name_has_owner(bus.address(), "org.a11y.Bus"); }, 30s))
    throw std::runtime_error("the accessibility bus did not start: " + launcher_->stderr_text());
}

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
    node.depth = std::stoi(depth);
    node.showing = showing == "1";
    nodes.push_back(std::move(node));
  }
  return nodes;
}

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

bool AccessibleTree::press(const std::string& name) const {
  auto script = run_script(bus_, {"press", std::to_string(program_), name});
  const auto status = script->wait(60s);
  return status && *status == 0;
}

}  // namespace e2e
