// A window system with one window and one web view, both labelled "main", and
// no monitors until a test adds them. It records what the areas ask of it:
// scripts run in views, maximise toggles, destroyed windows and developer
// tools toggled.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sash/host/window_actions.hpp"
#include "sash/host/window_queries.hpp"

class FakeWindows : public sash::WindowQueries, public sash::WindowActions {
 public:
  FakeWindows() {
    sash::WindowState main;
    main.title = "Vornaset";
    main.inner_size = {2400, 1600};
    main.outer_size = {2400, 1660};
    main.inner_position = {10, 40};
    main.outer_position = {10, 10};
    main.scale_factor = 2.0;
    main.maximized = true;
    main.focused = true;
    main.theme = sash::Theme::dark;
    windows["main"] = main;
    webview_list.push_back({"main", "main", {0, 0}, {2400, 1600}});
  }

  std::vector<std::string> window_labels() const override {
    std::vector<std::string> labels;
    for (const auto& [label, state] : windows) labels.push_back(label);
    return labels;
  }
  std::optional<sash::WindowState> window(std::string_view label) const override {
    const auto found = windows.find(std::string(label));
    if (found == windows.end()) return std::nullopt;
    return found->second;
  }
  std::vector<sash::WebviewState> webviews() const override { return webview_list; }
  std::optional<sash::WebviewState> webview(std::string_view label) const override {
    for (const auto& view : webview_list)
      if (view.label == label) return view;
    return std::nullopt;
  }

  std::vector<sash::MonitorState> monitors() const override { return monitor_list; }
  std::optional<sash::MonitorState> primary_monitor() const override {
    if (!primary || *primary >= monitor_list.size()) return std::nullopt;
    return monitor_list[*primary];
  }
  std::optional<sash::MonitorState> window_monitor(std::string_view label) const override {
    const auto found = monitor_of_window.find(std::string(label));
    if (found == monitor_of_window.end() || found->second >= monitor_list.size()) return std::nullopt;
    return monitor_list[found->second];
  }
  std::optional<sash::CursorState> cursor() const override { return pointer; }

  // Scripts run at once; a view that does not exist runs nothing.
  void evaluate(std::string_view view, std::string script, std::function<void()> done) override {
    if (webview(view)) scripts.emplace_back(std::string(view), std::move(script));
    if (done) done();
  }
  sash::Result<void> toggle_maximize(std::string_view label) override {
    const auto found = windows.find(std::string(label));
    if (found == windows.end()) return sash::fail("window " + std::string(label) + " not found");
    found->second.maximized = !found->second.maximized;
    return {};
  }
  sash::Result<void> destroy(std::string_view label) override {
    if (!windows.erase(std::string(label))) return sash::fail("window " + std::string(label) + " not found");
    destroyed.emplace_back(label);
    return {};
  }

  sash::Result<void> toggle_devtools(std::string_view label) override {
    if (!webview(label)) return sash::fail("webview " + std::string(label) + " not found");
    if (devtools_error) return sash::fail(*devtools_error);
    devtools_toggled.emplace_back(label);
    return {};
  }

  std::map<std::string, sash::WindowState> windows;
  std::vector<sash::WebviewState> webview_list;
  std::vector<std::pair<std::string, std::string>> scripts;  // (web view, script)
  std::vector<std::string> destroyed;
  std::vector<sash::MonitorState> monitor_list;
  std::optional<std::size_t> primary;                    // index into monitor_list
  std::map<std::string, std::size_t> monitor_of_window;  // window label -> index into monitor_list
  std::optional<sash::CursorState> pointer;
  std::vector<std::string> devtools_toggled;
  std::optional<std::string> devtools_error;  // what toggling the tools fails with, if it does
};
