// The application's end of one page's direct channel: reads the calls the web
// process extension writes (sash/bridge/channel_frames.hpp) in the main loop,
// hands each to the dispatcher and writes its answer back, once, when the
// dispatcher gives it (or none, when the dispatcher drops the call).
//
// Read in the main loop itself, not by a thread of its own: dispatch runs on
// the main thread anyway, and a reader thread only adds a hand-over per read
// (measured slower, one after another and with 100 calls in flight). The web
// process is the slower side: by the time it looks for an answer, the answer
// is already waiting.
//
// Whatever is not a well-formed call (a length over the limit, a garbled
// frame), and a call there is no memory left for, closes the channel with a
// line that says why; answers still to come for its calls are then dropped,
// and nothing of the channel stays behind but this object, which its owner
// lets go.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sash/bridge/frame_reader.hpp"
#include "sash/util/url.hpp"

namespace sash::gtk {

class FramedSocket;

class DirectChannel : public std::enable_shared_from_this<DirectChannel> {
 public:
  // A call's record text, its bytes (read during the call only), the calling
  // document's address, and the function that takes its answer text: exactly
  // once, on any thread.
  using Dispatch =
      std::function<void(std::string_view record, std::optional<std::span<const std::uint8_t>> bytes,
                         const Url& page, std::function<void(std::string answer)> answer)>;

  // Takes `fd`, the connected end of a stream socket, and reads it on the
  // default main context. `name` says whose channel it is in log lines.
  static std::shared_ptr<DirectChannel> start(int fd, std::string name, Dispatch dispatch);
  ~DirectChannel();

  bool is_open() const;

 private:
  DirectChannel(std::string name, Dispatch dispatch);
  void receive(bridge::Frame frame);
  void answer(std::uint32_t id, std::string text);
  // The calling document's address parsed, or null when it does not parse.
  const Url* page_at(std::string_view address);

  friend struct PendingReply;
  std::string name_;
  Dispatch dispatch_;
  std::unique_ptr<FramedSocket> socket_;
  std::string last_address_;
  std::optional<Url> last_page_;
};

}  // namespace sash::gtk
