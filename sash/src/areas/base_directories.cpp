/*
 * Works out the user's base directories from environment variables and the text of user-dirs.dirs.
 * base_directories_from accepts only absolute paths from the environment and otherwise builds on
 * the home directory; parse_user_dirs goes through the file's lines and has user_dir_value unquote
 * the values of known keys. Home must be settled first, because the fallbacks and "$HOME" values
 * both need it. Nothing here checks that a directory exists.
 */
#include "sash/areas/base_directories.hpp"

namespace sash {
namespace {

// user-dirs.dirs key -> our name for the directory.
constexpr std::pair<std::string_view, std::string_view> user_dir_keys[] = {
    {"XDG_DESKTOP_DIR", "desktop"},     {"XDG_DOCUMENTS_DIR", "document"}, {"XDG_DOWNLOAD_DIR", "download"},
    {"XDG_MUSIC_DIR", "audio"},         {"XDG_PICTURES_DIR", "picture"},   {"XDG_PUBLICSHARE_DIR", "public"},
    {"XDG_TEMPLATES_DIR", "template"},  {"XDG_VIDEOS_DIR", "video"},
};

// A carriage return is cut at the end only, where Windows line ends leave one.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// A value of user-dirs.dirs: "$HOME/..." or an absolute path, in double quotes,
// with \" and \\ escapes. Anything else is not a usable directory.
std::optional<std::string> user_dir_value(std::string_view quoted, const std::string& home) {
  // Without the size check a lone quote would pass as both the opening and the closing one.
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
  std::string value;
  const std::string_view inner = quoted.substr(1, quoted.size() - 2);
  for (std::size_t i = 0; i < inner.size(); ++i) {
    // The backslash is dropped and the next character kept, whatever it is; a backslash at the
    // very end stays.
    if (inner[i] == '\\' && i + 1 < inner.size()) ++i;
    value += inner[i];
  }
  // The slash in the test keeps a value such as "$HOMEWORK" from being read as the home directory.
  if (value == "$HOME" || value.starts_with("$HOME/")) {
    if (home.empty()) return std::nullopt;
    // Five characters are "$HOME": with home "/home/u", "$HOME/Music" becomes "/home/u/Music", and
    // a bare "$HOME" becomes home itself.
    return home + value.substr(5);
  }
  if (value.starts_with('/')) return value;
  return std::nullopt;
}

std::map<std::string, std::string, std::less<>> parse_user_dirs(std::string_view text, const std::string& home) {
  std::map<std::string, std::string, std::less<>> dirs;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = trim(text.substr(0, end));
    // A last line without a newline leaves an empty view, which ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = trim(line.substr(0, eq));
    for (const auto& [file_key, name] : user_dir_keys) {
      if (key != file_key) continue;
      // A later line for the same key wins, but one with an unusable value leaves the earlier
      // entry in place.
      if (auto value = user_dir_value(trim(line.substr(eq + 1)), home)) dirs.insert_or_assign(std::string(name), *value);
    }
  }
  // The desktop is the one user directory with a fixed fallback.
  if (!dirs.contains("desktop") && !home.empty()) dirs.emplace("desktop", home + "/Desktop");
  return dirs;
}

}  // namespace

BaseDirectories base_directories_from(const EnvironmentLookup& env, std::string_view user_dirs_text,
                                      std::string executable_dir, std::string current) {
  const auto absolute = [&](std::string_view name) -> std::optional<std::string> {
    auto value = env(name);
    // A relative value counts as unset, so the caller's fallback applies.
    if (value && value->starts_with('/')) return value;
    return std::nullopt;
  };
  BaseDirectories d;
  d.home = absolute("HOME").value_or("");
  const auto under_home = [&](std::string_view name, std::string_view fallback) {
    if (auto value = absolute(name)) return *value;
    // Without a home the result is empty, not a path at the root such as "/.config".
    return d.home.empty() ? std::string() : d.home + std::string(fallback);
  };
  d.data = under_home("XDG_DATA_HOME", "/.local/share");
  d.local_data = d.data;
  d.config = under_home("XDG_CONFIG_HOME", "/.config");
  d.cache = under_home("XDG_CACHE_HOME", "/.cache");
  d.state = under_home("XDG_STATE_HOME", "/.local/state");
  d.bin = under_home("XDG_BIN_HOME", "/.local/bin");
  d.runtime = absolute("XDG_RUNTIME_DIR");
  d.temp = absolute("TMPDIR").value_or("/tmp");
  // Follows the data directory, so XDG_DATA_HOME set to "/d" gives "/d/fonts".
  d.font = d.data.empty() ? std::string() : d.data + "/fonts";
  d.user = parse_user_dirs(user_dirs_text, d.home);
  d.executable_dir = std::move(executable_dir);
  d.current = std::move(current);
  return d;
}

}  // namespace sash
