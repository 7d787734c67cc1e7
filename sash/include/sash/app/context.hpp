// The application context: everything the program was built with, made once
// at start-up and read-only afterwards.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "sash/acl/acl.hpp"
#include "sash/assets/asset_table.hpp"
#include "sash/config/config.hpp"

namespace sash {

struct Context {
  Config config;
  PackageInfo package;
  IconView default_window_icon;
  std::vector<std::string_view> global_api_scripts;  // the framework's own, in injection order
  const AssetTable* assets = nullptr;                 // constant data, never owned
  std::unique_ptr<PermissionSet> permissions;         // behind its own lock
};

// Builds the context from the parts the generator compiled in, in a fixed
// order: configuration, package information, assets, permissions.
Result<Context> build_context(Result<Config> config, Result<PackageInfo> package, IconView icon,
                              const AssetTable& assets, const AclTables& acl);

}  // namespace sash
