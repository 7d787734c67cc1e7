/*
 * Writes call and answer frames and reads them back, checking that nothing is lost or altered on
 * the way. The writers return only the head of a frame, to which the caller adds the bulk bytes,
 * while the readers take a frame without its length header. The helper below bridges the two by
 * cutting off the header and joining the bulk. Results of reading point into the frame, so each
 * test keeps its frame in a named string.
 */
#include <gtest/gtest.h>

#include <string>

#include "sash/bridge/channel_frames.hpp"
#include "sash/bridge/frame_reader.hpp"

namespace sash::bridge {
namespace {

// A frame's body: what follows its 4-byte header.
std::string body(const std::string& head, const std::string& bulk = {}) {
  return head.substr(kFrameHeaderSize) + bulk;
}

TEST(ChannelFrames, ACallComesBackAsItWasWritten) {
  const std::string record = R"({"cmd":"greet","payload":{"name":"\u00e9"}})";
  // The length is given because the text begins with a zero byte, at which a plain C string would
  // end.
  const std::string bytes("\0\1\xff\n", 4);
  const auto head = call_frame_head(7, "http://app.example.com/a?b", record, bytes.size());
  ASSERT_TRUE(head);
  // The header counts the bytes that follow the head.
  EXPECT_EQ(head->substr(0, 4), frame_header(static_cast<std::uint32_t>(head->size() - 4 + bytes.size())));
  const std::string whole = body(*head, bytes);
  const auto call = read_call_frame(whole);
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(call->id, 7u);
  EXPECT_EQ(call->address, "http://app.example.com/a?b");
  EXPECT_EQ(call->record, record);
  ASSERT_TRUE(call->bytes);
  EXPECT_EQ(*call->bytes, bytes);

  // What is read is a view of the frame, which must outlive it.
  const std::string plain_frame = body(*call_frame_head(8, "sash://localhost/", "{}", std::nullopt));
  const auto plain = read_call_frame(plain_frame);
  ASSERT_TRUE(plain) << plain.error();
  // No bytes and zero bytes are different calls: a missing size reads back as no value, a size of
  // 0 as an empty one.
  EXPECT_FALSE(plain->bytes);
  const std::string empty_frame = body(*call_frame_head(9, "sash://localhost/", "{}", 0));
  const auto empty = read_call_frame(empty_frame);
  ASSERT_TRUE(empty) << empty.error();
  ASSERT_TRUE(empty->bytes);
  EXPECT_EQ(*empty->bytes, "");
}

TEST(ChannelFrames, AGarbledCallIsRefused) {
  // This call carries no bytes, so its last character is the bytes flag, which the cases below cut
  // off, replace or follow with surplus data.
  const std::string good = body(*call_frame_head(1, "sash://localhost/", "{}", std::nullopt));
  const std::pair<const char*, std::string> cases[] = {
      {"nothing", ""},
      {"a number only", good.substr(0, 4)},
      {"an address longer than the frame", good.substr(0, 10)},
      {"no bytes flag", good.substr(0, good.size() - 1)},
      {"an unknown bytes flag", good.substr(0, good.size() - 1) + "\2"},
      {"bytes it does not announce", good + "x"},
  };
  for (const auto& [name, frame] : cases) {
    SCOPED_TRACE(name);
    const auto call = read_call_frame(frame);
    ASSERT_FALSE(call);
    EXPECT_FALSE(call.error().empty());
  }
}

TEST(ChannelFrames, AnAnswerCarriesItsTextAsItIs) {
  const std::string text("j\"Hello\"\0\xff", 10);
  const auto head = answer_frame_head(42, text.size());
  ASSERT_TRUE(head);
  const std::string frame = body(*head, text);
  const auto answer = read_answer_frame(frame);
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer->id, 42u);
  EXPECT_EQ(answer->answer, text);
  const std::string none_frame = body(*answer_frame_head(43, 0));
  const auto none = read_answer_frame(none_frame);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->answer, "");
  // Three bytes are too few even for the 4-byte number that starts an answer.
  EXPECT_FALSE(read_answer_frame("abc"));
}

TEST(ChannelFrames, NothingLongerThanTheLimitIsWritten) {
  // The limit covers all that follows the length header, so bulk that fills it alone leaves no
  // room for the number, address and record.
  EXPECT_FALSE(call_frame_head(1, "sash://localhost/", "{}", kMaxChannelFrame));
  EXPECT_FALSE(answer_frame_head(1, kMaxChannelFrame));
  // The answer's number takes 4 bytes, so this is the longest text that still fits.
  EXPECT_TRUE(answer_frame_head(1, kMaxChannelFrame - 4));
}

}  // namespace
}  // namespace sash::bridge
