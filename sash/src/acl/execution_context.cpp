/*
 * Matches a grant's context with a caller: local pairs only with local, and remote also needs the
 * caller's address to match.
 */
#include "sash/acl/acl.hpp"

namespace sash {

bool context_matches(const ExecutionContext& entry, const CallingContext& caller) {
  if (entry.kind == ExecutionContext::Kind::local) return caller.kind == CallingContext::Kind::local;
  return caller.kind == CallingContext::Kind::remote && entry.url.matches(caller.address.href());
}

}  // namespace sash
