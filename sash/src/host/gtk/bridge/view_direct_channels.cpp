/*
 * Gives a page one end of a fresh socket pair and keeps the other end here, so that calls arriving
 * on it reach the same services as calls sent as messages. A request is answered with a descriptor
 * list when its channel was made, and without one when it was refused. Channels that have closed
 * stay in the list until the next request sweeps them out.
 */
#include "bridge/view_direct_channels.hpp"

#include <gio/gunixfdlist.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "bridge/direct_channel.hpp"
#include "bridge/served_view.hpp"
#include "sash/glib/glib_ptr.hpp"
#include "base/stderr_line.hpp"
#include "bridge/script_reply_protocol.hpp"

namespace sash::gtk {

namespace {

// A view's pages open one each, one more whenever the engine moves the view
// to another web process; a process that asks for more is not given them.
constexpr std::size_t kMaxOpenChannels = 16;

}  // namespace

ViewDirectChannels::ViewDirectChannels(const ServedView& served) : served_(served) {}
ViewDirectChannels::~ViewDirectChannels() = default;

void ViewDirectChannels::open(WebKitUserMessage* request) {
  // Closed channels must not count towards the limit: with 16 held and one of them closed, 15
  // remain and this request can still be served.
  std::erase_if(channels_, [](const std::shared_ptr<DirectChannel>& channel) { return !channel->is_open(); });
  const auto refuse = [&](const std::string& why) {
    stderr_line("[sash] a page of window '" + served_.source.window_label + "' sends its calls as messages: " + why);
    webkit_user_message_send_reply(request, webkit_user_message_new(script_replies::kOpenChannelMessage, nullptr));
  };
  if (channels_.size() >= kMaxOpenChannels) return refuse("its view holds too many direct channels");
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
    return refuse(std::string("no socket pair for a direct channel: ") + std::strerror(errno));
  const GObjectPtr<GUnixFDList> far = adopt(g_unix_fd_list_new());
  GError* error = nullptr;
  // Appending duplicates the descriptor, so ours has to go on success and failure alike; left
  // open, it would keep the near end from seeing the page's end close.
  const bool handed = g_unix_fd_list_append(far.get(), ends[1], &error) >= 0;
  ::close(ends[1]);  // the list holds a copy
  if (!handed) {
    ::close(ends[0]);
    return refuse("cannot hand over a direct channel: " + take_message(error));
  }
  // The handler refers to the view's record directly, so it does not capture this object.
  const ServedView& served = served_;
  channels_.push_back(DirectChannel::start(
      ends[0], "a page of window '" + served_.source.window_label + "'",
      [&served](std::string_view record, std::optional<std::span<const std::uint8_t>> bytes, const Url& page,
                std::function<void(std::string)> answer) {
        served.services.receive_reply_call(served.source, record, bytes, page, std::move(answer));
      }));
  webkit_user_message_send_reply(
      request, webkit_user_message_new_with_fd_list(script_replies::kOpenChannelMessage, nullptr, far.get()));
}

}  // namespace sash::gtk
