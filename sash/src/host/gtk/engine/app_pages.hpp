// Which pages belong to application views, as the host's web process
// extension learns it: every web process is told the numbers of the
// application views when it starts, and running ones are told of each new view
// before the view loads anything. Pages of other views (the windows the engine
// opens for pages) are never named, so they get none of the page scripts.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sash/result.hpp"

namespace sash::gtk {

class AppPages {
 public:
  // Loads the extension from `extension_folder` into every web process of
  // `context`; call before the context loads anything. With `script_replies`
  // the extension gives application pages their call function.
  AppPages(WebKitWebContext* context, const std::filesystem::path& extension_folder, bool script_replies);
  ~AppPages();
  AppPages(const AppPages&) = delete;
  AppPages& operator=(const AppPages&) = delete;

  // Names `view` an application view. Call before it loads its first address.
  void add(WebKitWebView* view);

 private:
  static void initialize_process(WebKitWebContext* context, gpointer self);

  WebKitWebContext* context_;
  bool script_replies_;
  std::uint32_t processes_ = 0;  // started so far
  gulong handler_ = 0;
  std::vector<std::uint64_t> pages_;
};

// The folder the extension of the application with `identifier` is loaded
// from, lib/sash/<identifier>/web-extensions beside the running program's
// folder (as installed, and in the build tree for programs run from it),
// checked to hold the extension. Never taken from the environment: whatever
// is there runs in every page's process.
Result<std::filesystem::path> web_extension_folder(const std::string& identifier);

}  // namespace sash::gtk
