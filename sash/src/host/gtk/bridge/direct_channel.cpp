#include "bridge/direct_channel.hpp"

#include "bridge/framed_socket.hpp"
#include "base/main_thread.hpp"
#include "sash/bridge/channel_frames.hpp"
#include "sash/bridge/script_reply.hpp"
#include "base/stderr_line.hpp"

namespace sash::gtk {

// A call until it is answered, answered exactly once: a call the dispatcher
// drops unanswered (a command may drop it, its address may not read) is
// answered with no answer, so the page never waits for one. Let go on the
// main thread only, whichever thread lets it go, since the channel lives there.
struct PendingReply {
  std::weak_ptr<DirectChannel> channel;
  std::uint32_t id;
  bool answered = false;
  void answer(std::string text) {
    answered = true;
    if (const auto open = channel.lock()) open->answer(id, std::move(text));
  }
  ~PendingReply() {
    if (!answered) answer({});
  }
};

namespace {

std::shared_ptr<PendingReply> hold(std::weak_ptr<DirectChannel> channel, std::uint32_t id) {
  return std::shared_ptr<PendingReply>(new PendingReply{std::move(channel), id},
                                       [](PendingReply* pending) { run_on_main_thread([pending] { delete pending; }); });
}

}  // namespace

DirectChannel::DirectChannel(std::string name, Dispatch dispatch) : name_(std::move(name)), dispatch_(std::move(dispatch)) {}
DirectChannel::~DirectChannel() = default;

std::shared_ptr<DirectChannel> DirectChannel::start(int fd, std::string name, Dispatch dispatch) {
  std::shared_ptr<DirectChannel> channel(new DirectChannel(std::move(name), std::move(dispatch)));
  DirectChannel* self = channel.get();
  self->socket_ = std::make_unique<FramedSocket>(
      fd, bridge::kMaxChannelFrame,
      FramedSocket::Handlers{[self](bridge::Frame frame) { self->receive(std::move(frame)); },
                             [self](const std::string& why, bool fault) {
                               if (fault)
                                 stderr_line("[sash] closed the direct channel of " + self->name_ + ": " + why);
                             }});
  return channel;
}

bool DirectChannel::is_open() const { return socket_ && socket_->is_open(); }

void DirectChannel::receive(bridge::Frame frame) {
  auto call = bridge::read_call_frame(frame.view());
  if (!call) return socket_->close(call.error(), true);
  const std::shared_ptr<PendingReply> pending = hold(weak_from_this(), call->id);
  const Url* page = page_at(call->address);
  if (!page) return;
  // The bytes are read where they arrived; dispatch copies them only for a
  // call that may go ahead.
  std::optional<std::span<const std::uint8_t>> bytes;
  if (call->bytes) bytes.emplace(reinterpret_cast<const std::uint8_t*>(call->bytes->data()), call->bytes->size());
  dispatch_(call->record, bytes, *page, [pending](std::string text) {
    run_on_main_thread([pending, text = std::move(text)]() mutable { pending->answer(std::move(text)); });
  });
}

// A page's calls come from the few addresses its documents have had, one
// after another: parsing the same address again for each call of a burst
// cost a third of this side's time.
const Url* DirectChannel::page_at(std::string_view address) {
  if (!last_page_ || last_address_ != address) {
    auto parsed = Url::parse(address);
    if (!parsed) return nullptr;
    last_address_.assign(address);
    last_page_ = std::move(*parsed);
  }
  return &*last_page_;
}

void DirectChannel::answer(std::uint32_t id, std::string text) {
  if (!is_open()) return;  // the page has gone; so has its call
  auto head = bridge::answer_frame_head(id, text.size());
  if (!head) {
    // Beyond what the channel carries: the call is refused with a text that says so.
    text = bridge::reply_answer(Reply::failure("the answer of " + std::to_string(text.size() - 1) +
                                               " bytes is more than the channel carries"));
    head = bridge::answer_frame_head(id, text.size());
  }
  socket_->send(std::move(*head), std::move(text));
}

}  // namespace sash::gtk
