// The application's end of a page's direct channel, driven from the other
// end of a socket pair as the web process extension would drive it, and as
// anything else that got hold of it might.
#include <gtest/gtest.h>

#include <glib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/direct_channel.hpp"
#include "sash/bridge/channel_frames.hpp"
#include "sash/bridge/frame_reader.hpp"

namespace sash::gtk {
namespace {

using namespace std::chrono_literals;

struct Seen {
  std::string record;
  std::optional<std::string> bytes;
  std::string page;
};

// Runs the main loop until `done` holds or ten seconds pass.
template <class Predicate>
bool pump(Predicate done) {
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    g_main_context_iteration(nullptr, FALSE);
    ::poll(nullptr, 0, 1);
  }
  return true;
}

class DirectChannelTest : public testing::Test {
 protected:
  void SetUp() override {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends), 0);
    peer_ = ends[1];
    channel_fd_ = ends[0];
    channel_ = DirectChannel::start(ends[0], "the test page",
                                   [this](std::string_view record, std::optional<std::span<const std::uint8_t>> bytes,
                                          const Url& page, std::function<void(std::string)> answer) {
                                     std::optional<std::string> copied;
                                     if (bytes) copied.emplace(bytes->begin(), bytes->end());
                                     seen_.push_back({std::string(record), std::move(copied), page.href()});
                                     if (answers_) {
                                       answer(answers_(seen_.back()));
                                     } else {
                                       held_.push_back(std::move(answer));
                                     }
                                   });
  }
  void TearDown() override {
    channel_.reset();
    held_.clear();
    pump([] { return !g_main_context_pending(nullptr); });
    if (peer_ >= 0) ::close(peer_);
  }

  // Writes all of `data`, letting the channel read while the socket is full.
  void write(const std::string& data, std::size_t piece = 1 << 20) {
    std::size_t at = 0;
    while (at < data.size()) {
      const ssize_t sent = ::send(peer_, data.data() + at, std::min(piece, data.size() - at), MSG_NOSIGNAL);
      if (sent > 0) {
        at += static_cast<std::size_t>(sent);
        if (piece < data.size()) g_main_context_iteration(nullptr, FALSE);
      } else if (errno == EAGAIN) {
        g_main_context_iteration(nullptr, FALSE);
      } else {
        return;  // closed by the channel
      }
    }
  }
  void call(std::uint32_t id, const std::string& record, std::optional<std::string> bytes = {},
            const std::string& address = "http://app.example.com/page") {
    write(*bridge::call_frame_head(id, address, record, bytes ? std::optional(bytes->size()) : std::nullopt) +
          bytes.value_or(""));
  }
  // The next answer frame, read while the main loop runs; nothing once the
  // channel is closed.
  std::optional<bridge::AnswerFrame> next_answer() {
    std::optional<bridge::Frame> frame;
    bool closed = false;
    pump([&] {
      if ((frame = reader_.next())) return true;
      const std::span<char> room = reader_.room();
      const ssize_t count = ::recv(peer_, room.data(), room.size(), MSG_DONTWAIT);
      if (count == 0) closed = true;
      if (count > 0) EXPECT_TRUE(reader_.took(static_cast<std::size_t>(count)));
      return closed;
    });
    if (!frame) return std::nullopt;
    frames_.emplace_back(frame->view());
    auto answer = bridge::read_answer_frame(frames_.back());
    EXPECT_TRUE(answer) << answer.error();
    return answer ? std::optional(*answer) : std::nullopt;
  }
  // Whether the channel has closed its end.
  bool closed() {
    char byte;
    return pump([&] { return ::recv(peer_, &byte, 1, MSG_DONTWAIT) == 0; });
  }

  int peer_ = -1;
  int channel_fd_ = -1;  // the channel's own end, which it closes
  std::shared_ptr<DirectChannel> channel_;
  std::function<std::string(const Seen&)> answers_;
  std::vector<Seen> seen_;
  std::vector<std::function<void(std::string)>> held_;
  bridge::FrameReader reader_{bridge::kMaxChannelFrame};
  std::vector<std::string> frames_;
};

std::string pattern(std::size_t size) {
  std::string out(size, '\0');
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 7 + (i >> 8)) & 255);
  return out;
}

TEST_F(DirectChannelTest, LargeBytesGoBothWaysAsTheyAre) {
  answers_ = [](const Seen& seen) { return "b" + *seen.bytes; };
  const std::string bytes = pattern(16 << 20);
  call(3, R"({"cmd":"echo","payload":null})", bytes, "http://app.example.com/p?q=\xc3\xa9");
  const auto answer = next_answer();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->id, 3u);
  ASSERT_EQ(answer->answer.size(), bytes.size() + 1);
  EXPECT_TRUE(answer->answer.substr(1) == bytes);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].record, R"({"cmd":"echo","payload":null})");
  EXPECT_EQ(seen_[0].page, "http://app.example.com/p?q=%C3%A9");
}

TEST_F(DirectChannelTest, CallsWrittenInPiecesOrTogetherAreEachAnsweredOnceInOrder) {
  answers_ = [](const Seen& seen) { return "j" + seen.record; };
  std::string stream;
  for (std::uint32_t id = 1; id <= 100; ++id)
    stream += *bridge::call_frame_head(id, "sash://localhost/", std::to_string(id), std::nullopt);
  write(stream.substr(0, 50), 1);  // a byte at a time
  write(stream.substr(50));
  for (std::uint32_t id = 1; id <= 100; ++id) {
    const auto answer = next_answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->id, id);
    EXPECT_EQ(answer->answer, "j" + std::to_string(id));
  }
  EXPECT_EQ(seen_.size(), 100u);
}

TEST_F(DirectChannelTest, ACallTheDispatcherDropsIsAnsweredWithNothing) {
  call(9, "{}");
  ASSERT_TRUE(pump([&] { return held_.size() == 1; }));
  held_.clear();
  const auto answer = next_answer();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->id, 9u);
  EXPECT_EQ(answer->answer, "");
}

// The page's end goes while its call is held; another page's channel then
// gets the descriptor number the first had, with a call of the same id held.
// The late answer is written to neither and says nothing, and what the
// dispatcher kept of the call keeps nothing of the channel alive.
TEST_F(DirectChannelTest, AnAnswerAfterTheOtherEndWentGoesNowhere) {
  call(1, "{}");
  ASSERT_TRUE(pump([&] { return held_.size() == 1; }));
  // Going, but still readable here: anything the channel wrote would be seen.
  ASSERT_EQ(::shutdown(peer_, SHUT_WR), 0);
  ASSERT_TRUE(pump([&] { return !channel_->is_open(); }));
  // It let its descriptor go, so the number is free for another channel.
  EXPECT_EQ(::fcntl(channel_fd_, F_GETFD), -1);

  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends), 0);
  if (ends[0] != channel_fd_) {
    ASSERT_EQ(::dup3(ends[0], channel_fd_, O_CLOEXEC), channel_fd_);
    ::close(ends[0]);
  }
  std::vector<std::function<void(std::string)>> other_held;
  auto other = DirectChannel::start(channel_fd_, "the other page",
                                    [&](std::string_view, std::optional<std::span<const std::uint8_t>>, const Url&,
                                        std::function<void(std::string)> answer) {
                                      other_held.push_back(std::move(answer));
                                    });
  const int gone = peer_;
  peer_ = ends[1];
  call(1, "{}");
  ASSERT_TRUE(pump([&] { return other_held.size() == 1; }));

  testing::internal::CaptureStderr();
  held_[0]("j\"late\"");
  pump([] { return !g_main_context_pending(nullptr); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(channel_->is_open());

  // The page that went reads the channel's end and nothing before it.
  char byte;
  EXPECT_EQ(::recv(gone, &byte, 1, MSG_DONTWAIT), 0);
  ::close(gone);
  // The other page's first answer is its own.
  other_held[0]("j\"mine\"");
  const auto answer = next_answer();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->id, 1u);
  EXPECT_EQ(answer->answer, "j\"mine\"");

  // Its owner lets the channel go: the answer function, which the
  // dispatcher may keep for as long as it likes, holds nothing of it.
  const std::weak_ptr<DirectChannel> first = channel_;
  channel_.reset();
  pump([] { return !g_main_context_pending(nullptr); });
  EXPECT_TRUE(first.expired());
  held_.clear();
}

// What is not a call from the extension: the channel is closed with a line,
// and nothing of it reaches the dispatcher.
TEST_F(DirectChannelTest, WhatIsNotACallClosesTheChannelWithALine) {
  struct Case {
    const char* name;
    std::string stream;
    const char* line;
  };
  const std::string good = *bridge::call_frame_head(1, "sash://localhost/", "{}", std::nullopt);
  const Case cases[] = {
      {"a length over the limit", bridge::frame_header(bridge::kMaxChannelFrame + 1) + "junk",
       "over the channel's limit"},
      {"a frame too short for a call", bridge::frame_header(3) + "abc", "a call frame ends too early"},
      {"bytes it does not announce", bridge::frame_header(static_cast<std::uint32_t>(good.size() - 3)) +
                                         good.substr(4) + "x",
       "a call frame has bytes it does not announce"},
      {"text that is no call", bridge::frame_header(16) + "GET / HTTP/1.1\r\n", "a call frame ends too early"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    seen_.clear();
    SetUp();
    testing::internal::CaptureStderr();
    write(c.stream);
    const bool was_closed = closed();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(was_closed);
    EXPECT_FALSE(channel_->is_open());
    EXPECT_TRUE(seen_.empty());
    EXPECT_NE(err.find("[sash] closed the direct channel of the test page: "), std::string::npos) << err;
    EXPECT_NE(err.find(c.line), std::string::npos) << err;
  }
}

// The address space the process has mapped now, in bytes.
std::size_t mapped_now() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmSize:")) return std::stoul(line.substr(7)) * 1024;
  return 0;
}

// Writes `data` until it is all written or the other end has gone; false then.
bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Under a memory limit, in a child process of its own: one channel says its
// frame is a gigabyte long and sends more bytes than the child may hold, the
// other makes a call. A length alone sets nothing aside, the channel that
// outgrows the memory is closed with a line, and the other goes on.
TEST(DirectChannelUnderAMemoryLimit, ClosesOnlyTheChannelThatOutgrowsIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer maps more address space than any limit this test could set";
#endif
  constexpr std::size_t kHeadroom = 256 << 20;
  int hostile[2], good[2], lines[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, hostile), 0);
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, good), 0);
  ASSERT_EQ(::pipe2(lines, O_CLOEXEC), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // As in the program, an exception that reaches the main loop ends the process.
    [&]() noexcept {
      ::close(hostile[1]);
      ::close(good[1]);
      ::close(lines[0]);
      ::dup2(lines[1], STDERR_FILENO);
      ::alarm(60);  // a child the test gave up on does not outlive it
      const rlim_t most = mapped_now() + kHeadroom;
      const rlimit limit{most, most};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
      const auto answer = [](std::string_view record, std::optional<std::span<const std::uint8_t>>, const Url&,
                             std::function<void(std::string)> answer) { answer("j" + std::string(record)); };
      const auto first = DirectChannel::start(hostile[0], "the hostile page", answer);
      const auto second = DirectChannel::start(good[0], "the good page", answer);
      while (second->is_open()) g_main_context_iteration(nullptr, TRUE);
      ::_exit(first->is_open() ? 4 : 0);
    }();
  }
  ::close(hostile[0]);
  ::close(good[0]);
  ::close(lines[1]);

  // A gigabyte's length, then bytes until the child closes the channel.
  std::string stream = bridge::frame_header(bridge::kMaxChannelFrame);
  const std::string piece(1 << 20, 'x');
  bool closed = !write_all(hostile[1], stream);
  std::size_t sent = 0;
  while (!closed && sent < 2 * kHeadroom) {
    closed = !write_all(hostile[1], piece);
    sent += piece.size();
  }
  EXPECT_TRUE(closed) << sent << " bytes sent";
  EXPECT_LT(sent, 2 * kHeadroom);

  // The other channel still answers.
  const auto good_answer = [&]() -> std::optional<std::string> {
    if (!write_all(good[1], *bridge::call_frame_head(7, "sash://localhost/", "still here", std::nullopt)))
      return std::nullopt;
    bridge::FrameReader reader(bridge::kMaxChannelFrame);
    std::optional<bridge::Frame> frame;
    while (!(frame = reader.next())) {
      const std::span<char> room = reader.room();
      const ssize_t count = ::recv(good[1], room.data(), room.size(), 0);
      if (count <= 0 || !reader.took(static_cast<std::size_t>(count))) return std::nullopt;
    }
    const auto answer = bridge::read_answer_frame(frame->view());
    if (!answer) return std::nullopt;
    return std::to_string(answer->id) + " " + std::string(answer->answer);
  }();
  EXPECT_EQ(good_answer, "7 jstill here");

  ::close(good[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  std::string err;
  char buffer[4096];
  for (ssize_t n; (n = ::read(lines[0], buffer, sizeof buffer)) > 0;) err.append(buffer, static_cast<std::size_t>(n));
  ::close(lines[0]);
  ::close(hostile[1]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                              : "status " + std::to_string(WEXITSTATUS(status)))
      << "\n" << err;
  EXPECT_EQ(err, "[sash] closed the direct channel of the hostile page: no memory left for what it carries\n");
}

}  // namespace
}  // namespace sash::gtk
