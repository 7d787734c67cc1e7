// The engine's shared state: one web context per run, with the profile folder,
// the language and the two custom schemes every view serves.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/app_pages.hpp"
#include "sash/glib/glib_ptr.hpp"
#include "sash/config/config.hpp"
#include "sash/host/web_view_services.hpp"
#include "sash/result.hpp"

namespace sash::gtk {

// The folder that keeps the application's cookies, storage and cache: the
// user's data folder joined with the identifier; nothing when the user has none.
std::optional<std::filesystem::path> user_profile_folder(const Config& config);

// What the engine's network process reads from its environment when it
// starts, set from the configuration: the hosts it may sign in to with the
// user's Kerberos ticket, never more than those. Called before GTK starts any
// thread, since the environment is not safe to change while others read it.
void prepare_network_process(const Config& config);

class WebEngine {
 public:
  // Resolves and creates the profile folder; its failure is the caller's error.
  // Its schemes are answered by `services`.
  static Result<std::unique_ptr<WebEngine>> create(const Config& config, const WindowConfig& first_entry,
                                                   WebViewServices& services);
  WebKitWebContext* context() const { return context_.get(); }
  AppPages& app_pages() { return *app_pages_; }
  // The network proxy every view of the run goes through (one per engine).
  const std::optional<std::string>& proxy() const { return proxy_; }
  // Spelling in the user's languages, from the first key the user types on:
  // loading the dictionaries took a sixth of the start-up and 7 MiB that a
  // run without typing never needs.
  void check_spelling_from_now();

 private:
  GObjectPtr<WebKitWebsiteDataManager> data_;
  GObjectPtr<WebKitWebContext> context_;
  std::unique_ptr<AppPages> app_pages_;
  std::optional<std::string> proxy_;
  bool spelling_ = false;
};

}  // namespace sash::gtk
