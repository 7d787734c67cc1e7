// The compiled-in permission set of Vornaset, checked against the command
// lists that pages rely on (written out here, independently of the manifests).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "sash/acl/acl.hpp"
#include "sash/generated.hpp"

namespace {

using Commands = std::vector<std::string>;

// The full command list of each area, granted or not. Names keep their underscores, as a page
// sends them. Order has no effect here, since the test looks each one up by name, but a duplicate
// would upset the size check, which counts two permissions per entry.
const std::map<std::string, Commands>& area_commands() {
  // Built once on the first call and kept for the whole run, so the returned reference stays
  // valid.
  static const std::map<std::string, Commands> commands{
      {"app", {"app_hide", "app_show", "default_window_icon", "fetch_data_store_identifiers", "identifier", "name",
               "remove_data_store", "set_app_theme", "framework_version", "version"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
                "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
                "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
                "set_text", "text"}},
      {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
      {"resources", {"close"}},
      {"tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
                "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
      {"webview", {"clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
                   "internal_toggle_devtools", "print", "reparent", "set_webview_background_color",
                   "set_webview_focus", "set_webview_position", "set_webview_size", "set_webview_zoom",
                   "webview_close", "webview_hide", "webview_position", "webview_show", "webview_size"}},
      {"window",
       {"available_monitors", "center", "close", "create", "current_monitor", "cursor_position", "destroy",
        "get_all_windows", "hide", "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top",
        "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
        "is_minimizable", "is_minimized", "is_resizable", "is_visible", "maximize", "minimize", "monitor_from_point",
        "outer_position", "outer_size", "primary_monitor", "request_user_attention", "scale_factor",
        "set_always_on_bottom", "set_always_on_top", "set_background_color", "set_badge_count", "set_badge_label",
        "set_closable", "set_content_protected", "set_cursor_grab", "set_cursor_icon", "set_cursor_position",
        "set_cursor_visible", "set_decorations", "set_effects", "set_enabled", "set_focus", "set_fullscreen",
        "set_icon", "set_ignore_cursor_events", "set_max_size", "set_maximizable", "set_min_size", "set_minimizable",
        "set_overlay_icon", "set_position", "set_progress_bar", "set_resizable", "set_shadow", "set_size",
        "set_size_constraints", "set_skip_taskbar", "set_theme", "set_title", "set_title_bar_style",
        "set_visible_on_all_workspaces", "show", "start_dragging", "start_resize_dragging", "theme", "title",
        "toggle_maximize", "unmaximize", "unminimize"}},
      {"opener", {"open_path", "open_url", "reveal_item_in_dir"}},
  };
  return commands;
}

// What each area's default set allows, in set order.
const std::map<std::string, Commands>& granted_commands() {
  // Order matters in these lists: they are compared element by element with the default sets, so
  // sorting them would break that test. Each name should also appear in area_commands(), which
  // lists the whole area.
  static const std::map<std::string, Commands> granted{
      {"app", {"version", "name", "framework_version", "identifier"}},
      {"event", {"listen", "unlisten", "emit", "emit_to"}},
      {"image", {"new", "from_bytes", "from_path", "rgba", "size"}},
      {"menu", {"new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup",
                "create_default", "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled",
                "set_enabled", "set_accelerator", "set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp",
                "is_checked", "set_checked", "set_icon"}},
      {"path", {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute"}},
      {"resources", {"close"}},
      {"tray", {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title", "set_visible",
                "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click"}},
      {"webview", {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"}},
      {"window", {"get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size", "outer_size",
                  "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated", "is_resizable",
                  "is_maximizable", "is_minimizable", "is_closable", "is_visible", "is_enabled", "title",
                  "current_monitor", "primary_monitor", "monitor_from_point", "available_monitors", "cursor_position",
                  "theme", "is_always_on_top", "internal_toggle_maximize"}},
      {"opener", {"open_url", "reveal_item_in_dir"}},
  };
  return granted;
}

// Catalogue keys carry a "core:" prefix for the built-in areas but not for the opener: "window"
// becomes "core:window", while "opener" stays as it is.
std::string catalogue_key(const std::string& area) { return area == "opener" ? area : "core:" + area; }

// Permission identifiers use hyphens where commands use underscores: "set_as_app_menu" becomes
// "set-as-app-menu". The argument is taken by value, so the caller's command name is left
// unchanged.
std::string kebab(std::string command) {
  for (char& c : command)
    if (c == '_') c = '-';
  return command;
}

const sash::AclTables& tables() { return sash::generated::acl_tables(); }

// The link opener's URL scope: mail, telephone and web addresses only.
std::vector<sash::Json> default_urls() {
  std::vector<sash::Json> values;
  // The order is part of the expectation, because the results are compared as vectors. Each
  // pattern becomes an object with the single member "url".
  for (const char* pattern : {"mailto:*", "tel:*", "http://*", "https://*"})
    values.push_back(sash::Json::object({{"url", pattern}}));
  return values;
}

// Comparing whole sets catches an unexpected area as well as a missing one. The eleven keys are
// "core" itself, nine areas below it and "opener".
TEST(AclTables, CatalogueHoldsExactlyTheAreasAndTheCoreSet) {
  std::set<std::string> keys;
  for (const auto& [key, manifest] : tables().catalogue) keys.insert(key);
  EXPECT_EQ(keys, (std::set<std::string>{"core", "core:app", "core:event", "core:image", "core:menu", "core:path",
                                         "core:resources", "core:tray", "core:webview", "core:window", "opener"}));
  // The key reserved for the application's own commands has no manifest in this build.
  EXPECT_FALSE(tables().catalogue.contains(sash::app_acl_key));
}

// Checks both directions: each listed command must have its pair of permissions, and the counts
// leave no room for a permission that the lists don't know.
TEST(AclTables, EveryCommandHasAnAllowAndADenyPermission) {
  std::size_t total = 0;
  for (const auto& [key, manifest] : tables().catalogue) {
    total += manifest.permissions.size();
    EXPECT_TRUE(manifest.sets.empty()) << key;
    EXPECT_FALSE(manifest.scope_schema.has_value()) << key;
    EXPECT_EQ(manifest.default_set.identifier, "default");
    EXPECT_EQ(manifest.default_set.description, "");
  }
  // The lists name 155 commands, so 2 * 155 = 310 permissions, plus the opener's
  // allow-default-urls, make 311. Adding or removing a command moves this number by two.
  EXPECT_EQ(total, 311u);
  // "core" only bundles the default sets of other areas and has no commands of its own, which is
  // why area_commands() has no entry for it.
  EXPECT_TRUE(tables().catalogue.at("core").permissions.empty());

  for (const auto& [area, commands] : area_commands()) {
    const sash::AreaManifest& manifest = tables().catalogue.at(catalogue_key(area));
    // The one extra is allow-default-urls, which belongs to no command and has no deny twin. The
    // opener thus holds 2 * 3 + 1 = 7 permissions.
    const std::size_t extra = area == "opener" ? 1 : 0;
    EXPECT_EQ(manifest.permissions.size(), 2 * commands.size() + extra) << area;
    for (const std::string& command : commands) {
      const auto& allow = manifest.permissions.at("allow-" + kebab(command));
      EXPECT_EQ(allow.identifier, "allow-" + kebab(command));
      // The identifier is hyphenated, but the command inside must keep its underscores, and it
      // must be the only one.
      EXPECT_EQ(allow.allow_commands, Commands{command});
      EXPECT_TRUE(allow.deny_commands.empty());
      // Tests whether a scope is present at all, so even an empty scope list would fail here.
      EXPECT_FALSE(allow.scope_allow || allow.scope_deny);
      const auto& deny = manifest.permissions.at("deny-" + kebab(command));
      EXPECT_EQ(deny.deny_commands, Commands{command});
      EXPECT_TRUE(deny.allow_commands.empty());
      EXPECT_FALSE(deny.scope_allow || deny.scope_deny);
    }
  }
}

TEST(AclTables, OpenerDefaultUrlsPermissionHoldsOnlyScopeValues) {
  const auto& p = tables().catalogue.at("opener").permissions.at("allow-default-urls");
  EXPECT_TRUE(p.allow_commands.empty());
  EXPECT_TRUE(p.deny_commands.empty());
  // An ASSERT, because the next line dereferences the optional and must not run when it is empty.
  ASSERT_TRUE(p.scope_allow.has_value());
  EXPECT_EQ(*p.scope_allow, default_urls());
  EXPECT_FALSE(p.scope_deny.has_value());
}

TEST(AclTables, DefaultSetsListTheirPermissionsInOrder) {
  // The core set refers to other sets by "area:default" instead of naming permissions. The opener
  // is not among them, so granting the core set alone does not bring it in.
  EXPECT_EQ(tables().catalogue.at("core").default_set.permissions,
            (Commands{"core:path:default", "core:event:default", "core:window:default", "core:webview:default",
                      "core:app:default", "core:image:default", "core:resources:default", "core:menu:default",
                      "core:tray:default"}));
  for (const auto& [area, granted] : granted_commands()) {
    Commands expected;
    for (const std::string& command : granted) expected.push_back("allow-" + kebab(command));
    // The scope permission comes last, after the command permissions, so the opener expects
    // allow-open-url, allow-reveal-item-in-dir, allow-default-urls.
    if (area == "opener") expected.push_back("allow-default-urls");
    EXPECT_EQ(tables().catalogue.at(catalogue_key(area)).default_set.permissions, expected) << area;
  }
}

// Checks the resolved result of the grants: what the default sets list by permission name must
// appear here by command key, such as "plugin:window|title".
TEST(AclTables, AllowTableHoldsExactlyTheGrantedCommandsWithOneLocalMainEntry) {
  // The one entry expected under every key: local context and the window pattern "main". Grants
  // are compared whole, so a further pattern or a second entry fails.
  const sash::Grant expected{sash::ExecutionContext::local(), {sash::Glob("main")}, {}, std::nullopt};
  std::set<std::string> expected_keys;
  for (const auto& [area, granted] : granted_commands())
    for (const std::string& command : granted) expected_keys.insert("plugin:" + area + "|" + command);
  // Guards the expectation itself: the granted lists add up to 87 commands, so a name dropped or
  // repeated by mistake is noticed before the table is compared. The opener adds two keys, not
  // three, as allow-default-urls allows no command.
  ASSERT_EQ(expected_keys.size(), 87u);

  std::set<std::string> keys;
  for (const auto& [key, entries] : tables().allow) {
    keys.insert(key);
    EXPECT_EQ(entries, std::vector<sash::Grant>{expected}) << key;
  }
  // Set equality also proves that ungranted commands such as "plugin:opener|open_path" have no
  // entry.
  EXPECT_EQ(keys, expected_keys);
  EXPECT_FALSE(tables().allow.contains("greet"));
}

TEST(AclTables, DenyTableAndCommandScopesAreEmpty) {
  EXPECT_TRUE(tables().deny.empty());
  EXPECT_TRUE(tables().command_scopes.empty());
}

TEST(AclTables, OnlyTheOpenerHasAnAreaScope) {
  // Stops the test unless there is exactly one scope, before the opener's is looked up.
  ASSERT_EQ(tables().area_scopes.size(), 1u);
  const sash::Scope& scope = tables().area_scopes.at("opener");
  EXPECT_EQ(scope.allow, default_urls());
  // Pins the exact JSON text as well, since the comparison above builds its expected values with
  // the same Json type.
  EXPECT_EQ(scope.allow[0].dump(), R"({"url":"mailto:*"})");
  EXPECT_TRUE(scope.deny.empty());
}

}  // namespace
