#include "sash/app/context.hpp"

#include "sash_scripts.hpp"

namespace sash {

Result<Context> build_context(Result<Config> config, Result<PackageInfo> package, IconView icon,
                              const AssetTable& assets, const AclTables& acl) {
  if (!config) return fail("configuration: " + config.error());
  if (!package) return fail("package information: " + package.error());
  Context context{std::move(*config), std::move(*package), icon, {}, &assets, nullptr};
  // Plugins bring their own API scripts; they run after this one.
  context.global_api_scripts = {scripts::global_api_js};
  context.permissions = std::make_unique<PermissionSet>(acl);
  return context;
}

}  // namespace sash
