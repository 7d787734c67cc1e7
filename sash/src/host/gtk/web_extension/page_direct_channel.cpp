#include "web_extension/page_direct_channel.hpp"

#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "bridge/framed_socket.hpp"
#include "sash/bridge/channel_frames.hpp"
#include "web_extension/script_reply_calls.hpp"
#include "bridge/script_reply_protocol.hpp"
#include "base/stderr_line.hpp"

namespace sash::gtk::script_replies {
namespace {

constexpr const char* kChannelKey = "sash-reply-channel";

// Held by its page, and gone with it.
class PageChannel {
 public:
  explicit PageChannel(WebKitWebPage* page) : page_(page) {}

  void send(OutgoingCall call) {
    switch (state_) {
      case State::opening: queued_.push_back(std::move(call)); break;
      case State::open: send_now(std::move(call)); break;
      case State::none: send_by_message(page_, std::move(call)); break;
    }
  }

  // The view's answer to the request: the channel's end, or none (-1).
  void opened(int fd, const std::string& why_not) {
    if (state_ != State::opening) {
      if (fd >= 0) ::close(fd);
      return;
    }
    if (fd < 0) {
      stderr_line("[sash] calls of this page go as messages: no direct channel (" + why_not + ")");
      state_ = State::none;
    } else {
      state_ = State::open;
      socket_ = std::make_unique<FramedSocket>(
          fd, bridge::kMaxChannelFrame,
          FramedSocket::Handlers{[this](bridge::Frame frame) { receive(std::move(frame)); },
                                 [this](const std::string& why, bool fault) { closed(why, fault); },
                                 [this] { settle_answered(); }});
      socket_->write_after_current_work();
    }
    auto waiting = std::move(queued_);
    for (auto& call : waiting) send(std::move(call));
  }

 private:
  enum class State { opening, open, none };

  void send_now(OutgoingCall call) {
    gsize size = 0;
    const auto* record = static_cast<const char*>(g_bytes_get_data(call.record.get(), &size));
    auto head = bridge::call_frame_head(next_id_ + 1, call.address.get(), {record ? record : "", size},
                                        call.bytes ? std::optional<std::size_t>(call.bytes->size()) : std::nullopt);
    if (!head) {
      send_by_message(page_, std::move(call));  // longer than the channel carries
      return;
    }
    pending_.emplace(++next_id_, std::move(call.pending));
    socket_->send(std::move(*head), call.bytes ? std::move(*call.bytes) : std::string());
  }

  void receive(bridge::Frame frame) {
    auto answer = bridge::read_answer_frame(frame.view());
    if (!answer) return socket_->close(answer.error(), true);
    const auto found = pending_.find(answer->id);
    // Every call is answered once: an answer to none is the application's fault.
    if (found == pending_.end()) return socket_->close("an answer to no waiting call", true);
    std::unique_ptr<PendingCall> call = std::move(found->second);
    pending_.erase(found);
    // The answer is read where it was received, with no copy.
    const gsize at = static_cast<gsize>(answer->answer.data() - frame.bytes.get());
    const gsize size = frame.size;
    char* bytes = frame.bytes.release();
    const GBytesPtr whole(g_bytes_new_with_free_func(bytes, size, std::free, bytes));
    // Settled with the rest of what this wake-up read (settle_answered).
    answered_.push_back({std::move(call), GBytesPtr(g_bytes_new_from_bytes(whole.get(), at, size - at))});
  }

  void settle_answered() {
    if (answered_.empty()) return;
    // Settling runs the page's script, which may send calls (and answers may
    // arrive) while these are settled.
    std::vector<AnsweredCall> now = std::move(answered_);
    answered_.clear();
    settle_all(now);
  }

  void closed(const std::string& why, bool fault) {
    state_ = State::none;
    // What was answered before the channel closed is settled as answered.
    settle_answered();
    if (fault)
      stderr_line("[sash] the direct channel of this page closed (" + why + "); its calls go as messages from now on");
    // Calls it carried may have run already: sending them again could run
    // them twice, so each is rejected.
    auto waiting = std::move(pending_);
    for (auto& [id, call] : waiting)
      lose(*call, "the channel to the application closed before the call was answered");
  }

  WebKitWebPage* page_;
  State state_ = State::opening;
  std::unique_ptr<FramedSocket> socket_;
  std::vector<OutgoingCall> queued_;
  std::map<std::uint32_t, std::unique_ptr<PendingCall>> pending_;
  std::vector<AnsweredCall> answered_;
  std::uint32_t next_id_ = 0;
};

PageChannel* channel_of(WebKitWebPage* page) {
  return static_cast<PageChannel*>(g_object_get_data(G_OBJECT(page), kChannelKey));
}

void channel_answered(GObject* source, GAsyncResult* result, gpointer) {
  auto* page = WEBKIT_WEB_PAGE(source);
  GError* error = nullptr;
  const GObjectPtr<WebKitUserMessage> reply = adopt(webkit_web_page_send_message_to_view_finish(page, result, &error));
  const GErrorPtr failed(error);
  int fd = -1;
  GUnixFDList* ends = reply ? webkit_user_message_get_fd_list(reply.get()) : nullptr;
  if (ends && g_unix_fd_list_get_length(ends) == 1) fd = g_unix_fd_list_get(ends, 0, nullptr);
  if (PageChannel* channel = channel_of(page)) {
    channel->opened(fd, failed ? failed->message : "the application gave none");
  } else if (fd >= 0) {
    ::close(fd);
  }
}

}  // namespace

void open_channel(WebKitWebPage* page) {
  if (channel_of(page)) return;
  g_object_set_data_full(G_OBJECT(page), kChannelKey, new PageChannel(page),
                         [](gpointer channel) { delete static_cast<PageChannel*>(channel); });
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(kOpenChannelMessage, nullptr), nullptr,
                                       channel_answered, nullptr);
}

void send_call(WebKitWebPage* page, OutgoingCall call) {
  if (PageChannel* channel = channel_of(page)) return channel->send(std::move(call));
  send_by_message(page, std::move(call));
}

}  // namespace sash::gtk::script_replies
