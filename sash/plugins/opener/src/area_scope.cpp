#include "area_scope.hpp"

namespace sash::opener {

Result<std::shared_ptr<const OpenerScope>> AreaScope::get(const PermissionSet& permissions) {
  const std::lock_guard lock(mutex_);
  if (!decoded_) {
    // area_scope copies the values out under the set's own lock; decoding
    // happens after that lock is released.
    const std::optional<Scope> scope = permissions.area_scope("opener");
    auto entries = OpenerScope::decode(scope.value_or(Scope{}));
    if (entries)
      decoded_.emplace(std::make_shared<const OpenerScope>(std::move(*entries)));
    else
      decoded_.emplace(fail(entries.error()));
  }
  return *decoded_;
}

}  // namespace sash::opener
