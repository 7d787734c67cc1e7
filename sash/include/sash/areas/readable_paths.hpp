// The files pages may have the native side read for them (an image's
// from_path): those the configuration opens to pages through the asset
// protocol (app.security.assetProtocol: enable, scope). Nothing else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sash/acl/glob.hpp"
#include "sash/result.hpp"

namespace sash {

class ReadablePaths {
 public:
  ReadablePaths() = default;  // no file at all
  ReadablePaths(bool enabled, const std::vector<std::string>& scope);

  // The path to open, with symbolic links and "." and ".." resolved, when
  // it may be read; else why not. Patterns are matched against the resolved
  // path, so a link inside the scope to a file outside it is refused.
  Result<std::string> check(std::string_view path) const;

 private:
  bool enabled_ = false;
  std::vector<Glob> scope_;
};

}  // namespace sash
