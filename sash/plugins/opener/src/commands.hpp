// The link opener's three commands, as plain functions of a call: arguments
// in, the hand-off made, a reply value or an error text out. They block on
// the desktop, so the plugin runs them on the task pool.
#pragma once

#include <functional>

#include "sash/call.hpp"
#include "sash/opener/launcher.hpp"
#include "sash/opener/scope.hpp"
#include "sash/result.hpp"

namespace sash::opener {

// Reads the scope that applies to the call; asked only once the arguments
// are known to be good, so argument errors come first.
using ScopeReader = std::function<Result<CallScope>()>;

Result<Json> open_url(const CallRecord& call, const ScopeReader& read_scope, Launcher& launcher);
Result<Json> open_path(const CallRecord& call, const ScopeReader& read_scope, Launcher& launcher);
Result<Json> reveal_item_in_dir(const CallRecord& call, Launcher& launcher);

}  // namespace sash::opener
