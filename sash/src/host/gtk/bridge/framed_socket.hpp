// One end of a stream socket that carries frames (sash/bridge/frame_reader.hpp),
// read and written from the thread's GLib main loop without ever blocking it.
// Both ends of a page's direct channel use it: the application and the web
// process extension.
//
// While the frames of one read are handled, what they send is held and
// written together, a few dozen frames' worth at a time: a burst of calls
// gets its answers in a few writes, and the other side wakes a few times for
// them, not once per answer, and starts on the first while the rest are made. A side
// that sends bursts of its own outside such reads (a page that makes many
// calls in one go) can have writes after the first wait for the end of the
// loop's current work, so the rest of the burst goes in one write too.
//
// Memory running out while it reads or writes (a frame that grows past what
// the process may hold, what a handler makes of it) closes this socket alone,
// as a fault; nothing is thrown into the main loop.
#pragma once

#include <glib.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "sash/bridge/frame_reader.hpp"

namespace sash::gtk {

class FramedSocket {
 public:
  struct Handlers {
    std::function<void(bridge::Frame frame)> frame;
    // Once, when the channel closes for whatever reason; `fault` says it was
    // not the other end simply going away.
    std::function<void(const std::string& why, bool fault)> closed;
    // Optional: after the frames one wake-up read are handled, before what
    // they sent is written, so a side can finish a burst's work together.
    std::function<void()> drained;
  };

  // Takes `fd`, a connected stream socket, and watches it on the default main
  // context. Handlers may close the socket; they must not destroy it.
  FramedSocket(int fd, std::uint32_t max_frame, Handlers handlers);
  // Writes wait for the end of the loop's current work (see above).
  void write_after_current_work() { write_later_ = true; }
  ~FramedSocket();
  FramedSocket(const FramedSocket&) = delete;
  FramedSocket& operator=(const FramedSocket&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // One frame, as its head and its bulk, sent in that order.
  void send(std::string head, std::string bulk = {});
  void close(const std::string& why, bool fault);

 private:
  static gboolean readable(gint fd, GIOCondition condition, gpointer self);
  static gboolean writable(gint fd, GIOCondition condition, gpointer self);
  static gboolean write_now(gpointer self);
  template <class Work>
  void guarded(Work work);
  void read_all();
  void flush();

  int fd_;
  bridge::FrameReader reader_;
  Handlers handlers_;
  guint read_source_ = 0;
  guint write_source_ = 0;
  guint later_source_ = 0;
  bool write_later_ = false;
  std::deque<std::string> out_;
  std::size_t out_offset_ = 0;  // what of out_.front() is written
  bool holding_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sash::gtk
