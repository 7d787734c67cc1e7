// The user's base directories, gathered once into a value so the path area
// can be tested without touching the real environment. On Linux they follow
// the XDG Base Directory and user-dirs conventions (the defaults named below);
// on Windows they are the system's known folders (see
// areas/windows/system_base_directories.cpp).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sash {

struct BaseDirectories {
  std::string home;     // empty when HOME is unset: every directory below it is then unknown
  std::string data;     // XDG_DATA_HOME, default ~/.local/share
  std::string local_data;  // data kept on this machine: the same as data on Linux
  std::string config;   // XDG_CONFIG_HOME, default ~/.config
  std::string cache;    // XDG_CACHE_HOME, default ~/.cache
  std::string state;    // XDG_STATE_HOME, default ~/.local/state
  std::string bin;      // XDG_BIN_HOME, default ~/.local/bin
  std::optional<std::string> runtime;  // XDG_RUNTIME_DIR; it has no default
  std::string temp;     // TMPDIR, default /tmp
  std::string font;     // the user's fonts: data/fonts
  // User directories by name (desktop, document, download, audio, picture,
  // public, template, video), from user-dirs.dirs.
  std::map<std::string, std::string, std::less<>> user;
  std::string executable_dir;  // where the program's own files are
  std::string current;         // the working directory, base of relative paths
};

using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// From an environment, the text of user-dirs.dirs (empty when there is none),
// the program's folder and the working directory. Relative XDG values are
// ignored, as the convention requires.
BaseDirectories base_directories_from(const EnvironmentLookup& env, std::string_view user_dirs_text,
                                      std::string executable_dir, std::string current);

// The running process's directories: the environment and user-dirs.dirs on
// Linux, the known folders on Windows.
BaseDirectories system_base_directories();

}  // namespace sash
