// What the build-time generator compiles into an application: one function per
// input. The application links the generated library that defines them.
#pragma once

#include "sash/config/config.hpp"
#include "sash/result.hpp"

namespace sash {
class AssetTable;
struct AclTables;
}  // namespace sash

namespace sash::generated {

Result<Config> config();              // from the configuration source
Result<PackageInfo> package_info();   // from the configuration source
IconView default_window_icon();       // the 16x16 image of the icon file
const AssetTable& asset_table();      // the web directory, compressed
const AclTables& acl_tables();        // permission catalogue and grant tables

}  // namespace sash::generated
