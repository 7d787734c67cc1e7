#include "bridge/framed_socket.hpp"

#include <glib-unix.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace sash::gtk {
namespace {

// Reads taken in one wake-up before others get the loop again.
constexpr int kReadsPerWake = 64;
constexpr std::size_t kPiecesPerWrite = 64;
// What the frames of one wake-up sent goes out after every this many of
// them, not only after the last: the other side starts on the first answers
// of a burst while this one works on the rest (measured with bursts of 100:
// after every 25 beat every 12 and only at the end).
constexpr std::size_t kFramesPerWrite = 25;

}  // namespace

FramedSocket::FramedSocket(int fd, std::uint32_t max_frame, Handlers handlers)
    : fd_(fd), reader_(max_frame), handlers_(std::move(handlers)) {
  read_source_ = g_unix_fd_add_full(G_PRIORITY_DEFAULT, fd_, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                    readable, this, nullptr);
}

FramedSocket::~FramedSocket() {
  *alive_ = false;
  if (read_source_) g_source_remove(read_source_);
  if (write_source_) g_source_remove(write_source_);
  if (later_source_) g_source_remove(later_source_);
  if (fd_ >= 0) ::close(fd_);
}

void FramedSocket::close(const std::string& why, bool fault) {
  if (fd_ < 0) return;
  if (read_source_) g_source_remove(read_source_);
  if (write_source_) g_source_remove(write_source_);
  if (later_source_) g_source_remove(later_source_);
  read_source_ = write_source_ = later_source_ = 0;
  ::close(fd_);
  fd_ = -1;
  out_.clear();
  out_offset_ = 0;
  // What a frame half read holds may be most of the memory there is.
  reader_.drop();
  if (handlers_.closed) handlers_.closed(why, fault);
}

// No exception may cross the main loop, and memory running out for what one
// channel carries is that channel's end alone.
template <class Work>
void FramedSocket::guarded(Work work) {
  try {
    work();
  } catch (const std::bad_alloc&) {
    holding_ = false;
    close("no memory left for what it carries", true);
  }
}

gboolean FramedSocket::readable(gint, GIOCondition, gpointer data) {
  auto* self = static_cast<FramedSocket*>(data);
  self->guarded([self] { self->read_all(); });
  return G_SOURCE_CONTINUE;  // close() has removed the source when it is done
}

void FramedSocket::read_all() {
  const std::shared_ptr<bool> alive = alive_;
  holding_ = true;
  std::size_t handled = 0;
  for (int i = 0; i < kReadsPerWake && is_open(); ++i) {
    const std::span<char> room = reader_.room();
    const ssize_t count = ::recv(fd_, room.data(), room.size(), MSG_DONTWAIT);
    if (count == 0) {
      close("the other end closed it", false);
      break;
    }
    if (count < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) close(std::string("reading failed: ") + std::strerror(errno), true);
      break;
    }
    if (auto took = reader_.took(static_cast<std::size_t>(count)); !took) {
      close(took.error(), true);
      break;
    }
    while (is_open()) {
      auto frame = reader_.next();
      if (!frame) break;
      handlers_.frame(std::move(*frame));
      if (!*alive) return;
      if (++handled % kFramesPerWrite == 0) flush();
    }
    // A short read has emptied the socket.
    if (static_cast<std::size_t>(count) < room.size()) break;
  }
  if (handlers_.drained) {
    handlers_.drained();
    if (!*alive) return;
  }
  holding_ = false;
  flush();
}

void FramedSocket::send(std::string head, std::string bulk) {
  if (!is_open()) return;
  out_.push_back(std::move(head));
  if (!bulk.empty()) out_.push_back(std::move(bulk));
  if (holding_ || write_source_) return;
  if (write_later_) {
    // The first frame of the loop's current work goes at once, so a lone
    // call waits for nothing; any more wait for the end of that work, ahead
    // of everything else that waits, the engine's own work included.
    if (later_source_) return;
    later_source_ = g_idle_add_full(G_PRIORITY_HIGH, write_now, this, nullptr);
  }
  flush();
}

gboolean FramedSocket::write_now(gpointer data) {
  auto* self = static_cast<FramedSocket*>(data);
  self->later_source_ = 0;
  self->guarded([self] { self->flush(); });
  return G_SOURCE_REMOVE;
}

gboolean FramedSocket::writable(gint, GIOCondition, gpointer data) {
  auto* self = static_cast<FramedSocket*>(data);
  self->write_source_ = 0;
  self->guarded([self] { self->flush(); });
  return G_SOURCE_REMOVE;
}

void FramedSocket::flush() {
  while (is_open() && !out_.empty()) {
    iovec pieces[kPiecesPerWrite];
    std::size_t count = 0;
    for (auto it = out_.begin(); it != out_.end() && count < kPiecesPerWrite; ++it, ++count) {
      const std::size_t skip = count == 0 ? out_offset_ : 0;
      pieces[count] = {it->data() + skip, it->size() - skip};
    }
    msghdr message{};
    message.msg_iov = pieces;
    message.msg_iovlen = count;
    const ssize_t sent = ::sendmsg(fd_, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (!write_source_) write_source_ = g_unix_fd_add_full(G_PRIORITY_DEFAULT, fd_, G_IO_OUT, writable, this, nullptr);
        return;
      }
      // The other end has gone: reading says so, or has.
      close(std::string("writing failed: ") + std::strerror(errno), errno != EPIPE && errno != ECONNRESET);
      return;
    }
    auto left = static_cast<std::size_t>(sent);
    while (left > 0) {
      const std::size_t rest = out_.front().size() - out_offset_;
      if (left < rest) {
        out_offset_ += left;
        break;
      }
      left -= rest;
      out_.pop_front();
      out_offset_ = 0;
    }
  }
}

}  // namespace sash::gtk
