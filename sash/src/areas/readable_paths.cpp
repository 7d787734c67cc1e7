/*
 * Decides whether a page may read a file: check resolves an absolute path and compares it with the
 * scope's patterns, refusing when reading is disabled or no pattern exists.
 */
#include "sash/areas/readable_paths.hpp"

#include <filesystem>
#include <system_error>

namespace sash {

ReadablePaths::ReadablePaths(bool enabled, const std::vector<std::string>& scope) : enabled_(enabled) {
  for (const auto& pattern : scope) scope_.emplace_back(pattern);
}

Result<std::string> ReadablePaths::check(std::string_view path) const {
  const std::string quoted = "`" + std::string(path) + "`";
  if (!enabled_ || scope_.empty())
    return fail("pages may read no files: " + quoted +
                " is refused (the asset protocol's scope, app.security.assetProtocol, opens none)");
  const std::filesystem::path given{std::string(path)};
  if (path.empty() || !given.is_absolute()) return fail("the path " + quoted + " is not absolute");
  std::error_code failed;
  // Links and `..` are resolved before matching, so a link inside the scope that leads outside is
  // judged by its target.
  const auto resolved = std::filesystem::weakly_canonical(given, failed);
  if (failed) return fail("the path " + quoted + " cannot be resolved: " + failed.message());
  const std::string text = resolved.generic_string();
  // Patterns are matched against forward slashes, while the answer is the resolved path in native
  // form, not the text given.
  for (const auto& pattern : scope_)
    if (pattern.matches(text)) return resolved.string();
  return fail("the path " + quoted + " is outside the files pages may read (app.security.assetProtocol.scope)");
}

}  // namespace sash
