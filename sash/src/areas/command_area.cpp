/*
 * Keeps one handler per command name, a later add() replacing an earlier one; handle() leaves the
 * resolver unanswered when the name is unknown.
 */
#include "sash/areas/command_area.hpp"

namespace sash {

CommandArea& CommandArea::add(std::string command, Command run) {
  commands_.insert_or_assign(std::move(command), std::move(run));
  return *this;
}

bool CommandArea::handle(Invocation& invocation, const Resolver& resolver) {
  const auto found = commands_.find(invocation.call.command);
  if (found == commands_.end()) return false;
  found->second(invocation, resolver);
  return true;
}

}  // namespace sash
