/*
 * Answers the bridge's fetch command with the bytes kept under the channel number that a request
 * header names.
 */
#include "channel_area.hpp"

#include <charconv>

#include "sash/util/http.hpp"

namespace sash {

bool ChannelArea::handle(Invocation& invocation, const Resolver& resolver) {
  // False means the command is not handled here; the paths below all settle the resolver once and
  // return true.
  if (invocation.call.command != "fetch") return false;
  const auto it = invocation.call.headers.find("sash-channel-id");
  std::uint32_t id = 0;
  if (it == invocation.call.headers.end() ||
      std::from_chars(it->second.data(), it->second.data() + it->second.size(), id).ec != std::errc()) {
    resolver.reject("missing or invalid Sash-Channel-Id header");
    return true;
  }
  std::lock_guard lock(mutex_);
  auto data = pending_.find(id);
  if (data == pending_.end()) {
    resolver.reject("no data pending for channel " + std::to_string(id));
    return true;
  }
  resolver.resolve_bytes(std::move(data->second));
  // Data is handed over once: a second fetch of the same channel is rejected.
  pending_.erase(data);
  return true;
}

}  // namespace sash
