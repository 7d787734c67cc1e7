// The configuration record: every setting an application is built with.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sash/util/semver.hpp"
#include "sash/util/url.hpp"

namespace sash {

// What a web view opens first.
struct WindowUrl {
  enum class Kind { external, app_path, custom_scheme };
  Kind kind = Kind::app_path;
  Url url;           // external and custom-scheme addresses
  std::string path;  // app path, resolved under the private origin
  std::string text() const { return kind == Kind::app_path ? path : url.href(); }
};

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

enum class Theme { light, dark };
enum class TitleBarStyle { visible, transparent, overlay };
enum class BackgroundThrottling { disabled, suspend, throttle };

struct Position {
  double x = 0, y = 0;
};

// One entry of the window list; optional fields are absent unless configured.
struct WindowConfig {
  std::string label = "main";
  bool create = true;
  WindowUrl url;
  std::optional<std::string> user_agent;
  bool drag_drop_enabled = true;
  bool center = false;
  std::optional<double> x, y;
  double width = 800, height = 600;
  std::optional<double> min_width, min_height, max_width, max_height;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  std::string title = "Sash App";
  bool fullscreen = false;
  bool focus = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false, always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> window_classname;
  std::optional<Theme> theme;
  TitleBarStyle title_bar_style = TitleBarStyle::visible;
  std::optional<Position> traffic_light_position;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> additional_browser_args;
  bool shadow = true;
  std::optional<std::string> window_effects;  // not applied on this platform
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<Url> proxy_url;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  std::optional<bool> devtools;
  std::optional<Rgba> background_color;
  std::optional<BackgroundThrottling> background_throttling;
  bool javascript_disabled = false;
};

// How page calls reach the native side. The endpoint (with posted messages as
// its fallback) is the default; script messages with reply are an opt-in of
// our own (configuration key app.bridgeTransport, "scriptMessageReply").
enum class BridgeTransport { endpoint, script_message_reply };

struct AppConfig {
  std::vector<WindowConfig> windows;
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
  bool freeze_prototype = false;
  bool dangerous_disable_asset_csp_modification = false;
  bool asset_protocol_enabled = false;
  std::vector<std::string> asset_protocol_scope;
  std::string pattern = "brownfield";
  std::vector<std::string> capabilities;  // grants come from the compiled permission set
  std::optional<std::map<std::string, std::string>> headers;
  // Origins ("https://example.com") whose pages may call the application's own
  // commands besides local pages and the configured windows' hosts
  // (app.security.commandOrigins); serialised as the URL parser does.
  std::vector<std::string> command_origins;
  bool tray_icon = false;
  bool with_global_api = true;
  bool macos_private_api = false;
  bool enable_gtk_app_id = false;
  BridgeTransport bridge_transport = BridgeTransport::endpoint;
  // Hosts ("intranet.example.com") the program may sign in to with the
  // user's Kerberos ticket (app.network.singleSignOnHosts); none unless configured.
  std::vector<std::string> single_sign_on_hosts;
};

struct BuildConfig {
  std::string frontend_dist = "../src";
  std::optional<std::string> dev_url;
};

struct BundleConfig {
  std::vector<std::string> icons;
};

struct Config {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::optional<std::string> main_binary_name;
  AppConfig app;
  BuildConfig build;
  BundleConfig bundle;
  std::map<std::string, std::string> plugins;  // plugin name to its settings (JSON text)
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;  // the native package's name: the source's "package.name", else the product name
};

// A straight (not premultiplied) RGBA image, rows top to bottom.
struct IconView {
  const std::uint8_t* rgba = nullptr;
  std::uint32_t width = 0, height = 0;
};

}  // namespace sash
