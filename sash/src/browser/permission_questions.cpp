/*
 * Turns stored answers into the next step for a request and into the state word a page is told.
 */
#include "sash/browser/permission_questions.hpp"

namespace sash {

PermissionStep permission_step(const PermissionAnswers& answers, const std::string& origin,
                               std::span<const PermissionKind> kinds) {
  // Starts false for an empty list, so a request that names no kinds is asked about and not
  // allowed.
  bool all_allowed = !kinds.empty();
  for (auto kind : kinds) {
    const auto known = answers.find(origin, kind);
    // An empty optional equals neither false nor true, so only a stored denial ends the loop,
    // whatever the other answers.
    if (known == false) return PermissionStep::deny;
    all_allowed = all_allowed && known == true;
  }
  return all_allowed ? PermissionStep::allow : PermissionStep::ask;
}

std::string_view permission_state(const PermissionAnswers& answers, const std::string& origin, std::string_view name) {
  const auto kind = permission_kind(name);
  const auto known = kind ? answers.find(origin, *kind) : std::nullopt;
  if (!known) return "prompt";
  return *known ? "granted" : "denied";
}

}  // namespace sash
