/*
 * Checks that FrameReader cuts a byte stream back into its frames however the reads fall, and
 * refuses a length over its limit. A read goes in steps: room gives a span to write into, took
 * reports how many bytes were put there, and next is called until it has no more whole frames. The
 * tests also hold the reader to how much room it offers for a large frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "sash/bridge/channel_frames.hpp"
#include "sash/bridge/frame_reader.hpp"

namespace sash::bridge {
namespace {

std::string framed(const std::string& body) { return frame_header(static_cast<std::uint32_t>(body.size())) + body; }

// Repeatable bytes in which a misplaced piece shows. As 7 is odd, the first 256 take every value
// once; i >> 8 shifts each further block of 256 by one, so byte 0 is 0 and byte 256 is 1.
std::string pattern(std::size_t size) {
  std::string out(size, '\0');
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 7 + (i >> 8)) & 255);
  return out;
}

struct Fed {
  std::vector<std::string> frames;
  std::optional<std::string> error;
};

// Feeds `stream` as reads of at most `read_size` bytes, each also no longer
// than the reader's room, as a socket read would be.
Fed feed(const std::string& stream, std::size_t read_size, std::uint32_t max_frame) {
  FrameReader reader(max_frame);
  Fed fed;
  std::size_t at = 0;
  while (at < stream.size()) {
    const std::span<char> room = reader.room();
    EXPECT_FALSE(room.empty());
    const std::size_t count = std::min({read_size, room.size(), stream.size() - at});
    std::memcpy(room.data(), stream.data() + at, count);
    at += count;
    if (auto took = reader.took(count); !took) {
      // Frames taken out before the refusal are kept, so a case can expect both: "ok" comes out,
      // then the error.
      fed.error = took.error();
      return fed;
    }
    while (auto frame = reader.next()) fed.frames.emplace_back(frame->view());
  }
  return fed;
}

struct Case {
  const char* name;
  std::string stream;
  std::size_t read_size;
  std::uint32_t max_frame;
  std::vector<std::string> frames;
  std::optional<std::string> error;
};

TEST(FrameReader, SplitsAStreamIntoItsFramesHoweverItIsRead) {
  const std::string large = pattern(200'000);
  // max_frame counts the body without its header: 100 bytes pass at a limit of 100, and 101 are
  // refused.
  const Case cases[] = {
      {"one whole frame", framed("abc"), 4096, 100, {"abc"}, {}},
      {"two frames in one read", framed("abc") + framed("de"), 4096, 100, {"abc", "de"}, {}},
      {"a byte at a time", framed("abc") + framed("de"), 1, 100, {"abc", "de"}, {}},
      {"a header split across reads", framed("hello") + framed("x"), 3, 100, {"hello", "x"}, {}},
      {"an empty frame", framed("") + framed("z"), 4096, 100, {"", "z"}, {}},
      {"a frame of exactly the limit", framed(std::string(100, 'q')), 4096, 100, {std::string(100, 'q')}, {}},
      {"bytes of every value", framed(pattern(256)), 10, 1000, {pattern(256)}, {}},
      {"a large frame between small ones, in odd pieces", framed("a") + framed(large) + framed("b"), 7001, 1 << 20,
       {"a", large, "b"}, {}},
      {"a large frame in one read", framed(large), 1 << 20, 1 << 20, {large}, {}},
      {"a length over the limit", framed(std::string(101, 'q')), 4096, 100, {},
       "a frame of 101 bytes is over the channel's limit of 100"},
      {"a length over the limit after a good frame", framed("ok") + frame_header(0xffffffffu), 6, 100, {"ok"},
       "a frame of 4294967295 bytes is over the channel's limit of 100"},
      {"a length over the limit read a byte at a time", frame_header(5000), 1, 100, {},
       "a frame of 5000 bytes is over the channel's limit of 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fed fed = feed(c.stream, c.read_size, c.max_frame);
    EXPECT_EQ(fed.frames, c.frames);
    EXPECT_EQ(fed.error, c.error);
  }
}

TEST(FrameReader, StaysRefusedOnceALengthIsOverTheLimit) {
  FrameReader reader(10);
  const std::string bad = frame_header(11);
  std::span<char> room = reader.room();
  std::memcpy(room.data(), bad.data(), bad.size());
  EXPECT_FALSE(reader.took(bad.size()));
  // A good frame after a refused length must not revive the reader: with the bad frame's body not
  // taken, nothing tells where the next frame starts.
  const std::string good = framed("ok");
  room = reader.room();
  std::memcpy(room.data(), good.data(), good.size());
  EXPECT_FALSE(reader.took(good.size()));
  EXPECT_FALSE(reader.next());
}

TEST(FrameReader, NeverReadsPastTheEndOfALargeFrame) {
  FrameReader reader(1 << 20);
  const std::string head = frame_header(100'000);
  std::span<char> room = reader.room();
  std::memcpy(room.data(), head.data(), head.size());
  ASSERT_TRUE(reader.took(head.size()));
  // The rest of the frame, and no byte of the next, goes into the frame's own text.
  EXPECT_EQ(reader.room().size(), 100'000u);
}

// What a length says is set aside only as the frame's bytes come: never more
// than twice what came (and a first read's worth), however long it says the
// frame is.
TEST(FrameReader, SetsAsideForALargeFrameOnlyWhatItsBytesNeed) {
  FrameReader reader(kMaxChannelFrame);
  const std::string head = frame_header(kMaxChannelFrame);
  std::span<char> room = reader.room();
  std::memcpy(room.data(), head.data(), head.size());
  ASSERT_TRUE(reader.took(head.size()));
  std::size_t filled = 0;
  // The marks are 1 KiB, 1 MiB and 24 MiB of body; the header isn't counted in filled.
  for (const std::size_t upto : {std::size_t{1} << 10, std::size_t{1} << 20, std::size_t{24} << 20}) {
    while (filled < upto) {
      room = reader.room();
      const std::size_t count = std::min(room.size(), upto - filled);
      std::memset(room.data(), 'x', count);
      ASSERT_TRUE(reader.took(count));
      filled += count;
    }
    // What came plus the room on offer stands for what is set aside. At 1 KiB the floor of 128 KiB
    // decides, as 2 KiB is less; at 1 MiB the bound is 2 MiB, and at 24 MiB it is 48 MiB.
    EXPECT_LE(filled + reader.room().size(), std::max<std::size_t>(2 * filled, 128 << 10)) << upto;
  }
  // This needs kMaxChannelFrame to be more than the 24 MiB fed in, so that the frame is still
  // unfinished.
  EXPECT_FALSE(reader.next());
}

}  // namespace
}  // namespace sash::bridge
