/*
 * Maps numeric resource ids to shared resources, each entry tied to the page view it was added
 * for. One mutex guards both maps: entries_ goes from id to view and resource, ids_ from resource
 * pointer back to id, so add can hand out a held id again. Lookups and closes name the view, and
 * an id of another view is refused. Removal drops entries under the lock and calls released_ after
 * it.
 */
#include "sash/areas/resource_table.hpp"

namespace sash {

std::uint32_t ResourceTable::add(std::string_view view, std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  if (const auto held = ids_.find(resource.get()); held != ids_.end() && entries_.at(held->second).view == view)
    return held->second;
  const std::uint32_t rid = next_id_++;
  // Reads the pointer before the next line moves the resource away.
  ids_[resource.get()] = rid;
  entries_.emplace(rid, Entry{std::string(view), std::move(resource)});
  return rid;
}

Result<std::shared_ptr<Resource>> ResourceTable::find(std::string_view view, std::uint32_t rid) const {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(rid);
  if (found == entries_.end())
    return fail("resource id " + std::to_string(rid) + " is not a live resource (never made, or already closed)");
  if (found->second.view != view)
    return fail("resource id " + std::to_string(rid) + " belongs to another page's view, not this one");
  return found->second.resource;
}

Result<void> ResourceTable::close(std::string_view view, std::uint32_t rid) {
  std::shared_ptr<Resource> freed;
  {
    auto found = find(view, rid);
    if (!found) return Error{found.error()};
    std::lock_guard lock(mutex_);
    freed = std::move(entries_.at(rid).resource);
    entries_.erase(rid);
    ids_.erase(freed.get());
  }
  // Called without the lock, so the callback may use the table.
  if (released_) released_(freed);
  return {};
}

void ResourceTable::forget_view(std::string_view view) {
  std::vector<std::shared_ptr<Resource>> freed;
  {
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second.view != view) {
        ++it;
        continue;
      }
      // Runs before the move, which leaves the entry's pointer null.
      ids_.erase(it->second.resource.get());
      freed.push_back(std::move(it->second.resource));
      it = entries_.erase(it);
    }
  }
  if (released_)
    for (const auto& resource : freed) released_(resource);
}

std::size_t ResourceTable::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace sash
