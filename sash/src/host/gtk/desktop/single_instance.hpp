// One running copy of a program per profile folder, on the desktop session's
// bus and without one.
// Two engines on one profile folder do not share storage safely (values one
// writes are not seen by the other and some are lost on restart), so a second
// launch hands over to the copy that runs and ends.
#pragma once

#include <gio/gio.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sash/glib/glib_ptr.hpp"

namespace sash::gtk {

class SingleInstance {
 public:
  // Claims the program for this run, or returns nothing when another copy
  // runs on the same profile folder: one registered on the session bus under
  // the folder's instance name (sash/browser/instance_name.hpp) is asked to
  // come forward; one holding the folder's lock (on another bus, or with
  // none) is named on standard error. `on_activate` runs in this copy each
  // time a later launch hands over. Without a valid `app_id` or a profile
  // folder, the matching check is skipped.
  static std::unique_ptr<SingleInstance> claim(const std::string& product_name, const std::string& app_id,
                                               const std::optional<std::filesystem::path>& profile,
                                               std::function<void()> on_activate);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

 private:
  SingleInstance() = default;

  GObjectPtr<GApplication> application_;
  gulong activate_handler_ = 0;
  std::function<void()> on_activate_;
  int lock_ = -1;  // open (and locked) for the whole run; closing it lets go
};

}  // namespace sash::gtk
