/*
 * Gathers environment variables, the executable's directory, the current directory and the text of
 * user-dirs.dirs, and lets base_directories_from() derive the directories from them.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sash/areas/base_directories.hpp"

namespace sash {

BaseDirectories system_base_directories() {
  const EnvironmentLookup env = [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, the directory is passed on as an empty string and nothing is
  // thrown.
  const std::string executable_dir = ec ? std::string() : exe.parent_path().string();
  std::string current = std::filesystem::current_path(ec).string();
  if (ec) current.clear();

  // user-dirs.dirs lives in the configuration directory, so find that first.
  const BaseDirectories without_user_dirs = base_directories_from(env, {}, executable_dir, current);
  std::string user_dirs;
  if (!without_user_dirs.config.empty()) {
    // A file that cannot be opened adds no text, so the second call below then gets the same input
    // as the first.
    std::ifstream in(without_user_dirs.config + "/user-dirs.dirs");
    std::ostringstream text;
    text << in.rdbuf();
    user_dirs = text.str();
  }
  return base_directories_from(env, user_dirs, executable_dir, current);
}

}  // namespace sash
