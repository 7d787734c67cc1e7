// The base directories from the Windows known folders. The folders are asked
// for through a lookup so that the mapping can be tested on its own; the
// system's lookup is SHGetKnownFolderPath.
#pragma once

#include <guiddef.h>

#include <functional>
#include <optional>
#include <string>

#include "sash/areas/base_directories.hpp"

namespace sash::windows {

// The folder's path in UTF-8, or nothing when the system has none.
using KnownFolderLookup = std::function<std::optional<std::string>(const GUID& folder)>;

std::optional<std::string> system_known_folder(const GUID& folder);

// home: Profile; data and config: RoamingAppData; local_data, cache and
// state: LocalAppData; font: Fonts; user folders: Desktop, Documents,
// Downloads, Music, Pictures, Public, Templates, Videos. Windows has no
// per-user program folder (bin) and no runtime folder: both stay unknown.
BaseDirectories base_directories_from_known_folders(const KnownFolderLookup& lookup, std::string temp,
                                                    std::string executable_dir, std::string current);

}  // namespace sash::windows
