/*
 * Answers permission queries from the tables. Each query holds the mutex until it returns, and
 * grants and scopes are handed out as copies, so callers can use them without the lock.
 */
#include <algorithm>

#include "sash/acl/acl.hpp"

namespace sash {

std::vector<Grant> PermissionSet::lookup(std::string_view command_key, std::string_view window_label,
                                         std::string_view webview_label,
                                         const CallingContext& caller) const {
  const std::lock_guard lock(mutex_);
  // A deny entry wins over every allow entry for its context, whatever the labels.
  if (const auto denied = tables_.deny.find(command_key); denied != tables_.deny.end()) {
    const auto applies = [&](const Grant& entry) { return context_matches(entry.context, caller); };
    // A denied command gives the same empty list as an unknown one or one whose grants do not fit
    // the caller.
    if (std::ranges::any_of(denied->second, applies)) return {};
  }
  const auto allowed = tables_.allow.find(command_key);
  if (allowed == tables_.allow.end()) return {};
  std::vector<Grant> found;
  for (const Grant& entry : allowed->second) {
    // Every fitting grant is returned, not just the first, since each can carry its own scope id.
    if (context_matches(entry.context, caller) && entry.covers(window_label, webview_label))
      found.push_back(entry);
  }
  return found;
}

bool PermissionSet::has_app_manifest() const {
  const std::lock_guard lock(mutex_);
  return tables_.catalogue.contains(app_acl_key);
}

std::optional<Scope> PermissionSet::area_scope(std::string_view area) const {
  const std::lock_guard lock(mutex_);
  const auto found = tables_.area_scopes.find(area);
  // nullopt says that nothing is stored for the area, which differs from a stored scope with empty
  // lists.
  if (found == tables_.area_scopes.end()) return std::nullopt;
  return found->second;
}

std::optional<Scope> PermissionSet::command_scope(std::uint64_t scope_id) const {
  const std::lock_guard lock(mutex_);
  const auto found = tables_.command_scopes.find(scope_id);
  if (found == tables_.command_scopes.end()) return std::nullopt;
  return found->second;
}

}  // namespace sash
