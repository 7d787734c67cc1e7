#include "sash/app/context.hpp"

#include "opener_scripts.hpp"
#include "sash_scripts.hpp"

namespace sash {

Result<Context> build_context(Result<Config> config, Result<PackageInfo> package, IconView icon,
                              const AssetTable& assets, const AclTables& acl) {
  if (!config) return fail("configuration: " + config.error());
  if (!package) return fail("package information: " + package.error());
  Context context{std::move(*config), std::move(*package), icon, {}, &assets, nullptr};
  // The framework's global API first, so the link opener's script finds the object to extend.
  context.global_api_scripts = {scripts::global_api_js, opener::scripts::api_js};
  context.permissions = std::make_unique<PermissionSet>(acl);
  return context;
}

}  // namespace sash
