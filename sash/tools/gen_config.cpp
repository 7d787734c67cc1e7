// sash-gen config: the configuration source (JSON, lower-camel-case keys) as
// C++ that builds the configuration record and the package information.
// Every key is checked here, so a typo or a wrong type stops the build with the
// file and the key named, instead of being silently ignored.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "generator.hpp"
#include "sash/util/host_name.hpp"
#include "sash/util/semver.hpp"
#include "sash/util/url.hpp"

namespace sash::gen {
namespace {

using nlohmann::json;

class ConfigReader {
 public:
  explicit ConfigReader(std::string file) : file_(std::move(file)) {}

  [[noreturn]] void fail(const std::string& where, const std::string& what) const {
    throw InputError(file_ + ": " + where + ": " + what);
  }

  const json& object(const json& parent, const std::string& key, const std::string& where) const {
    static const json empty = json::object();
    if (!parent.contains(key) || parent[key].is_null()) return empty;
    if (!parent[key].is_object()) fail(where + "." + key, "expected an object");
    return parent[key];
  }

  void only_keys(const json& obj, const std::set<std::string>& known, const std::string& where) const {
    for (const auto& [key, value] : obj.items())
      if (!known.count(key)) fail(where, "unknown key \"" + key + "\"");
  }

  std::string string(const json& v, const std::string& where) const {
    if (!v.is_string()) fail(where, "expected a string");
    return v.get<std::string>();
  }
  bool boolean(const json& v, const std::string& where) const {
    if (!v.is_boolean()) fail(where, "expected true or false");
    return v.get<bool>();
  }
  double number(const json& v, const std::string& where) const {
    if (!v.is_number()) fail(where, "expected a number");
    return v.get<double>();
  }

 private:
  std::string file_;
};

std::string number_literal(double d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", d);
  std::string s = buf;
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

// One entry of app.security.commandOrigins, as the dispatcher compares it
// with a page's origin: an http or https origin and nothing more, since a
// path or a wildcard would suggest a finer rule than the one applied.
std::string command_origin(const ConfigReader& r, const json& entry) {
  const std::string where = "app.security.commandOrigins";
  const std::string text = r.string(entry, where);
  const auto url = Url::parse(text);
  if (!url || (url->scheme() != "http" && url->scheme() != "https") || !url->username().empty() ||
      !url->password().empty() || url->path() != "/" || url->query() || url->fragment())
    r.fail(where, "\"" + text + "\" is not an http or https origin such as \"https://example.com\"");
  return url->origin();
}

// app.network.singleSignOnHosts: the hosts the program may sign in to with
// the user's Kerberos ticket. The build's own list (the
// generator's --single-sign-on-hosts, comma-separated) replaces the source's.
std::string single_sign_on_code(const ConfigReader& r, const json& app, const std::string& build_list) {
  const std::string where = "app.network.singleSignOnHosts";
  const json& network = r.object(app, "network", "app");
  r.only_keys(network, {"singleSignOnHosts"}, "app.network");
  std::vector<std::string> entries;
  if (!build_list.empty()) {
    for (std::size_t begin = 0; begin <= build_list.size();) {
      const std::size_t end = std::min(build_list.find(',', begin), build_list.size());
      entries.push_back(build_list.substr(begin, end - begin));
      begin = end + 1;
    }
  } else if (network.contains("singleSignOnHosts")) {
    const json& hosts = network["singleSignOnHosts"];
    if (!hosts.is_array()) r.fail(where, "expected a list of hosts");
    for (const auto& host : hosts) entries.push_back(r.string(host, where));
  }
  std::string code;
  for (const auto& entry : entries) {
    const auto host = host_name(entry);
    if (!host) r.fail(build_list.empty() ? where : where + " (given by the build)", host.error());
    code += "  c.app.single_sign_on_hosts.push_back(" + cpp_string(*host) + ");\n";
  }
  return code;
}

// C++ statements that set one window entry's fields from its JSON.
std::string window_code(const ConfigReader& r, const json& w, const std::string& where) {
  std::string out;
  const auto str = [&](const char* key, const char* field, bool optional) {
    if (!w.contains(key) || (optional && w[key].is_null())) return;
    out += "  w." + std::string(field) + " = " + cpp_string(r.string(w[key], where + "." + key)) + ";\n";
  };
  const auto flag = [&](const char* key, const char* field) {
    if (!w.contains(key)) return;
    out += "  w." + std::string(field) + " = " + (r.boolean(w[key], where + "." + key) ? "true" : "false") + ";\n";
  };
  const auto num = [&](const char* key, const char* field, bool optional) {
    if (!w.contains(key) || (optional && w[key].is_null())) return;
    out += "  w." + std::string(field) + " = " + number_literal(r.number(w[key], where + "." + key)) + ";\n";
  };

  std::set<std::string> known;
  const auto k = [&](std::initializer_list<const char*> keys) { for (auto key : keys) known.insert(key); };

  // In construction order: label, address, title, then the numeric and boolean fields.
  k({"label"}); str("label", "label", false);
  k({"url"});
  if (w.contains("url")) {
    const std::string text = r.string(w["url"], where + ".url");
    auto parsed = Url::parse(text);
    if (parsed) {
      const bool external = parsed->scheme() == "http" || parsed->scheme() == "https";
      out += "  {\n    auto url = ::sash::Url::parse(" + cpp_string(text) + ");\n"
             "    if (!url) return ::sash::fail(\"window url \" " + cpp_string(text) + " \": \" + url.error());\n"
             "    w.url = ::sash::WindowUrl{::sash::WindowUrl::Kind::" + (external ? "external" : "custom_scheme") +
             ", std::move(*url), {}};\n  }\n";
    } else if (text.find(':') != std::string::npos && text.find('/') > text.find(':')) {
      r.fail(where + ".url", "\"" + text + "\" is not a valid URL: " + parsed.error());
    } else {
      out += "  w.url = ::sash::WindowUrl{::sash::WindowUrl::Kind::app_path, {}, " + cpp_string(text) + "};\n";
    }
  }
  k({"title"}); str("title", "title", false);
  k({"create"}); flag("create", "create");
  k({"userAgent"}); str("userAgent", "user_agent", true);
  k({"dragDropEnabled"}); flag("dragDropEnabled", "drag_drop_enabled");
  k({"center"}); flag("center", "center");
  k({"x", "y"}); num("x", "x", true); num("y", "y", true);
  k({"width", "height"}); num("width", "width", false); num("height", "height", false);
  k({"minWidth", "minHeight", "maxWidth", "maxHeight"});
  num("minWidth", "min_width", true); num("minHeight", "min_height", true);
  num("maxWidth", "max_width", true); num("maxHeight", "max_height", true);
  k({"resizable", "maximizable", "minimizable", "closable"});
  flag("resizable", "resizable"); flag("maximizable", "maximizable");
  flag("minimizable", "minimizable"); flag("closable", "closable");
  k({"fullscreen", "focus", "transparent", "maximized", "visible", "decorations"});
  flag("fullscreen", "fullscreen"); flag("focus", "focus"); flag("transparent", "transparent");
  flag("maximized", "maximized"); flag("visible", "visible"); flag("decorations", "decorations");
  k({"alwaysOnBottom", "alwaysOnTop", "visibleOnAllWorkspaces", "contentProtected", "skipTaskbar"});
  flag("alwaysOnBottom", "always_on_bottom"); flag("alwaysOnTop", "always_on_top");
  flag("visibleOnAllWorkspaces", "visible_on_all_workspaces");
  flag("contentProtected", "content_protected"); flag("skipTaskbar", "skip_taskbar");
  k({"windowClassname"}); str("windowClassname", "window_classname", true);
  k({"theme"});
  if (w.contains("theme") && !w["theme"].is_null()) {
    const std::string t = r.string(w["theme"], where + ".theme");
    if (t != "Light" && t != "Dark") r.fail(where + ".theme", "expected \"Light\", \"Dark\" or null");
    out += std::string("  w.theme = ::sash::Theme::") + (t == "Dark" ? "dark" : "light") + ";\n";
  }
  k({"titleBarStyle"});
  if (w.contains("titleBarStyle")) {
    const std::string t = r.string(w["titleBarStyle"], where + ".titleBarStyle");
    static const std::map<std::string, std::string> styles = {
        {"Visible", "visible"}, {"Transparent", "transparent"}, {"Overlay", "overlay"}};
    if (!styles.count(t)) r.fail(where + ".titleBarStyle", "expected \"Visible\", \"Transparent\" or \"Overlay\"");
    out += "  w.title_bar_style = ::sash::TitleBarStyle::" + styles.at(t) + ";\n";
  }
  k({"trafficLightPosition"});
  if (w.contains("trafficLightPosition") && !w["trafficLightPosition"].is_null()) {
    const auto& p = w["trafficLightPosition"];
    if (!p.is_object() || !p.contains("x") || !p.contains("y")) r.fail(where + ".trafficLightPosition", "expected {x, y}");
    out += "  w.traffic_light_position = ::sash::Position{" + number_literal(r.number(p["x"], where)) + ", " +
           number_literal(r.number(p["y"], where)) + "};\n";
  }
  k({"hiddenTitle", "acceptFirstMouse"});
  flag("hiddenTitle", "hidden_title"); flag("acceptFirstMouse", "accept_first_mouse");
  k({"tabbingIdentifier", "additionalBrowserArgs", "windowEffects", "parent"});
  str("tabbingIdentifier", "tabbing_identifier", true);
  str("additionalBrowserArgs", "additional_browser_args", true);
  if (w.contains("windowEffects") && !w["windowEffects"].is_null())
    out += "  w.window_effects = " + cpp_string(w["windowEffects"].dump()) + ";\n";
  str("parent", "parent", true);
  k({"shadow", "incognito"}); flag("shadow", "shadow"); flag("incognito", "incognito");
  k({"proxyUrl"});
  if (w.contains("proxyUrl") && !w["proxyUrl"].is_null()) {
    const std::string text = r.string(w["proxyUrl"], where + ".proxyUrl");
    auto parsed = Url::parse(text);
    if (!parsed) r.fail(where + ".proxyUrl", "\"" + text + "\" is not a valid URL: " + parsed.error());
    out += "  {\n    auto url = ::sash::Url::parse(" + cpp_string(text) + ");\n"
           "    if (!url) return ::sash::fail(\"proxy url: \" + url.error());\n"
           "    w.proxy_url = std::move(*url);\n  }\n";
  }
  k({"zoomHotkeysEnabled", "browserExtensionsEnabled", "useHttpsScheme", "javascriptDisabled"});
  flag("zoomHotkeysEnabled", "zoom_hotkeys_enabled");
  flag("browserExtensionsEnabled", "browser_extensions_enabled");
  flag("useHttpsScheme", "use_https_scheme");
  flag("javascriptDisabled", "javascript_disabled");
  k({"devtools"});
  if (w.contains("devtools") && !w["devtools"].is_null())
    out += std::string("  w.devtools = ") + (r.boolean(w["devtools"], where + ".devtools") ? "true" : "false") + ";\n";
  k({"backgroundColor"});
  if (w.contains("backgroundColor") && !w["backgroundColor"].is_null()) {
    const auto& c = w["backgroundColor"];
    if (!c.is_array() || c.size() < 3 || c.size() > 4) r.fail(where + ".backgroundColor", "expected [r, g, b] or [r, g, b, a]");
    std::string parts;
    for (std::size_t i = 0; i < 4; ++i) {
      const int v = i < c.size() ? (c[i].is_number_integer() ? c[i].get<int>() : -1) : 255;
      if (v < 0 || v > 255) r.fail(where + ".backgroundColor", "each channel must be an integer from 0 to 255");
      parts += (i ? ", " : "") + std::to_string(v);
    }
    out += "  w.background_color = ::sash::Rgba{" + parts + "};\n";
  }
  k({"backgroundThrottling"});
  if (w.contains("backgroundThrottling") && !w["backgroundThrottling"].is_null()) {
    const std::string t = r.string(w["backgroundThrottling"], where + ".backgroundThrottling");
    if (t != "disabled" && t != "suspend" && t != "throttle")
      r.fail(where + ".backgroundThrottling", "expected \"disabled\", \"suspend\" or \"throttle\"");
    out += "  w.background_throttling = ::sash::BackgroundThrottling::" + t + ";\n";
  }
  r.only_keys(w, known, where);
  return out;
}

}  // namespace

int run_config(const std::vector<std::string>& args) {
  const Options options(args);
  const std::string file = options.required("config");
  const std::string url_override = options.optional("url");
  const std::string single_sign_on_hosts = options.optional("single-sign-on-hosts");
  const ConfigReader r(file);

  json root;
  try {
    root = json::parse(read_file(file));
  } catch (const json::parse_error& e) {
    throw InputError(file + ": not valid JSON: " + e.what());
  }
  if (!root.is_object()) r.fail("(top level)", "expected an object");
  r.only_keys(root, {"$schema", "productName", "version", "identifier", "mainBinaryName", "build", "app",
                     "bundle", "package", "plugins"}, "(top level)");

  const std::string product = r.string(root.value("productName", json()), "productName");
  const std::string version = r.string(root.value("version", json()), "version");
  const std::string identifier = r.string(root.value("identifier", json()), "identifier");
  if (auto v = SemVer::parse(version); !v) r.fail("version", "\"" + version + "\" is not a semantic version: " + v.error());
  if (identifier.empty() || identifier.find('/') != std::string::npos || identifier.find("..") != std::string::npos)
    r.fail("identifier", "must be a reverse-domain name usable as a folder name");

  std::string code =
      "// Generated by sash-gen config from " + file + ". Do not edit.\n"
      "#include \"sash/generated.hpp\"\n\n"
      "namespace sash::generated {\n\n"
      "Result<Config> config() {\n"
      "  Config c;\n"
      "  c.product_name = " + cpp_string(product) + ";\n"
      "  c.version = " + cpp_string(version) + ";\n"
      "  c.identifier = " + cpp_string(identifier) + ";\n";
  if (root.contains("mainBinaryName") && !root["mainBinaryName"].is_null())
    code += "  c.main_binary_name = " + cpp_string(r.string(root["mainBinaryName"], "mainBinaryName")) + ";\n";

  const json& app = r.object(root, "app", "(top level)");
  r.only_keys(app, {"windows", "security", "trayIcon", "withGlobalApi", "macOSPrivateApi", "enableGTKAppId",
                   "bridgeTransport", "network"}, "app");
  if (app.contains("windows")) {
    if (!app["windows"].is_array()) r.fail("app.windows", "expected a list");
    std::set<std::string> labels;
    for (std::size_t i = 0; i < app["windows"].size(); ++i) {
      const std::string where = "app.windows[" + std::to_string(i) + "]";
      json w = app["windows"][i];
      if (!w.is_object()) r.fail(where, "expected an object");
      if (i == 0 && !url_override.empty()) w["url"] = url_override;
      const std::string label = w.contains("label") ? r.string(w["label"], where + ".label") : "main";
      if (!labels.insert(label).second) r.fail(where + ".label", "label \"" + label + "\" is used twice");
      code += "  {\n  WindowConfig w;\n" + window_code(r, w, where) + "  c.app.windows.push_back(std::move(w));\n  }\n";
    }
  }
  const json& security = r.object(app, "security", "app");
  r.only_keys(security, {"csp", "devCsp", "freezePrototype", "dangerousDisableAssetCspModification",
                         "assetProtocol", "pattern", "capabilities", "headers", "commandOrigins"}, "app.security");
  if (security.contains("csp") && !security["csp"].is_null())
    code += "  c.app.csp = " + cpp_string(r.string(security["csp"], "app.security.csp")) + ";\n";
  if (security.contains("devCsp") && !security["devCsp"].is_null())
    code += "  c.app.dev_csp = " + cpp_string(r.string(security["devCsp"], "app.security.devCsp")) + ";\n";
  if (security.contains("freezePrototype"))
    code += std::string("  c.app.freeze_prototype = ") +
            (r.boolean(security["freezePrototype"], "app.security.freezePrototype") ? "true" : "false") + ";\n";
  if (security.contains("dangerousDisableAssetCspModification"))
    code += std::string("  c.app.dangerous_disable_asset_csp_modification = ") +
            (r.boolean(security["dangerousDisableAssetCspModification"], "app.security") ? "true" : "false") + ";\n";
  const json& asset_protocol = r.object(security, "assetProtocol", "app.security");
  r.only_keys(asset_protocol, {"enable", "scope"}, "app.security.assetProtocol");
  if (asset_protocol.contains("enable"))
    code += std::string("  c.app.asset_protocol_enabled = ") +
            (r.boolean(asset_protocol["enable"], "app.security.assetProtocol.enable") ? "true" : "false") + ";\n";
  if (asset_protocol.contains("scope"))
    for (const auto& s : asset_protocol["scope"])
      code += "  c.app.asset_protocol_scope.push_back(" + cpp_string(r.string(s, "app.security.assetProtocol.scope")) + ");\n";
  if (security.contains("pattern")) {
    const json& pattern = security["pattern"];
    if (!pattern.is_object() || pattern.value("use", "") != "brownfield")
      r.fail("app.security.pattern", "only {\"use\": \"brownfield\"} is supported");
  }
  if (security.contains("capabilities"))
    for (const auto& cap : security["capabilities"])
      code += "  c.app.capabilities.push_back(" + cpp_string(r.string(cap, "app.security.capabilities")) + ");\n";
  if (security.contains("headers") && !security["headers"].is_null()) {
    code += "  c.app.headers.emplace();\n";
    for (const auto& [key, value] : security["headers"].items())
      code += "  c.app.headers->emplace(" + cpp_string(key) + ", " + cpp_string(r.string(value, "app.security.headers")) + ");\n";
  }
  if (security.contains("commandOrigins")) {
    const json& origins = security["commandOrigins"];
    if (!origins.is_array()) r.fail("app.security.commandOrigins", "expected a list of origins");
    for (const auto& origin : origins)
      code += "  c.app.command_origins.push_back(" + cpp_string(command_origin(r, origin)) + ");\n";
  }
  if (app.contains("trayIcon") && !app["trayIcon"].is_null()) code += "  c.app.tray_icon = true;\n";
  if (app.contains("withGlobalApi"))
    code += std::string("  c.app.with_global_api = ") + (r.boolean(app["withGlobalApi"], "app.withGlobalApi") ? "true" : "false") + ";\n";
  if (app.contains("macOSPrivateApi"))
    code += std::string("  c.app.macos_private_api = ") + (r.boolean(app["macOSPrivateApi"], "app.macOSPrivateApi") ? "true" : "false") + ";\n";
  if (app.contains("bridgeTransport")) {
    const std::string transport = r.string(app["bridgeTransport"], "app.bridgeTransport");
    if (transport == "scriptMessageReply")
      code += "  c.app.bridge_transport = BridgeTransport::script_message_reply;\n";
    else if (transport != "endpoint")
      r.fail("app.bridgeTransport", "\"" + transport + "\" is not a transport: use \"endpoint\" or \"scriptMessageReply\"");
  }
  code += single_sign_on_code(r, app, single_sign_on_hosts);
  if (app.contains("enableGTKAppId"))
    code += std::string("  c.app.enable_gtk_app_id = ") + (r.boolean(app["enableGTKAppId"], "app.enableGTKAppId") ? "true" : "false") + ";\n";

  const json& build = r.object(root, "build", "(top level)");
  r.only_keys(build, {"frontendDist", "devUrl", "beforeDevCommand", "beforeBuildCommand", "runner", "features"}, "build");
  if (build.contains("frontendDist"))
    code += "  c.build.frontend_dist = " + cpp_string(r.string(build["frontendDist"], "build.frontendDist")) + ";\n";
  if (build.contains("devUrl") && !build["devUrl"].is_null())
    code += "  c.build.dev_url = " + cpp_string(r.string(build["devUrl"], "build.devUrl")) + ";\n";

  const json& bundle = r.object(root, "bundle", "(top level)");
  r.only_keys(bundle, {"icon", "active", "targets"}, "bundle");
  if (bundle.contains("icon"))
    for (const auto& icon : bundle["icon"])
      code += "  c.bundle.icons.push_back(" + cpp_string(r.string(icon, "bundle.icon")) + ");\n";

  const json& plugins = r.object(root, "plugins", "(top level)");
  for (const auto& [name, settings] : plugins.items())
    code += "  c.plugins.emplace(" + cpp_string(name) + ", " + cpp_string(settings.dump()) + ");\n";
  code += "  return c;\n}\n\n";

  const json& package = r.object(root, "package", "(top level)");
  r.only_keys(package, {"authors", "description", "name"}, "package");
  const std::string package_name = package.contains("name") ? r.string(package["name"], "package.name") : product;
  code += "Result<PackageInfo> package_info() {\n"
          "  auto version = SemVer::parse(" + cpp_string(version) + ");\n"
          "  if (!version) return fail(\"version: \" + version.error());\n"
          "  return PackageInfo{.name = " + cpp_string(product) + ", .version = std::move(*version), .authors = " +
          cpp_string(package.contains("authors") ? r.string(package["authors"], "package.authors") : "") +
          ", .description = " +
          cpp_string(package.contains("description") ? r.string(package["description"], "package.description") : "") +
          ", .package_name = " + cpp_string(package_name) + "};\n}\n\n}  // namespace sash::generated\n";

  write_file(options.required("out"), code);
  return 0;
}

}  // namespace sash::gen
