// The link opener's area scope, decoded from the permission set on first use
// and shared by every later call: the set never changes while the program runs.
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "sash/acl/acl.hpp"
#include "sash/opener/scope.hpp"

namespace sash::opener {

class AreaScope {
 public:
  // The decoded scope (an empty one when the set has none for the area), or
  // the error that decoding it gave; either way the same on every call.
  Result<std::shared_ptr<const OpenerScope>> get(const PermissionSet& permissions);

 private:
  std::mutex mutex_;
  std::optional<Result<std::shared_ptr<const OpenerScope>>> decoded_;
};

}  // namespace sash::opener
