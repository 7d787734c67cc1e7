/*
 * Makes images from pixels, encoded bytes and files, reads them back by resource id, and checks
 * who may use or close them. A making command answers with an id, and later calls send that id as
 * `rid`. The image area and the resources area share one resource table, so an image made through
 * one can be closed through the other. Each resource is tied to the view that made it, which is
 * why the helpers take a call source. File reads are tested apart, with a real folder and a
 * configured scope.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "area_calls.hpp"
#include "fake_desktop.hpp"
#include "sash/areas/builtin_areas.hpp"

namespace {


// The helpers build on each other: reply insists on one recognised answer, made reads a new id
// from it, and refused reads the error text. A refused command still counts as recognised, because
// the area itself gave the answer.
class ImageArea : public testing::Test {
 protected:
  std::unique_ptr<sash::CommandArea> images_ = sash::make_image_area(desktop_.resources, desktop_.decoder, {});
  std::unique_ptr<sash::CommandArea> resources_ = sash::make_resources_area(desktop_.resources);
  FakeDesktop desktop_;

  // The single reply of a call that must succeed.
  sash::Reply reply(sash::Plugin& area, const std::string& command, const std::string& payload,
                    sash::CallSource source = kMain) {
    auto outcome = run(area, command, payload.c_str(), source);
    EXPECT_TRUE(outcome.recognised);
    EXPECT_EQ(outcome.replies.size(), 1u);
    return outcome.replies.empty() ? sash::Reply{} : outcome.replies[0];
  }
  // The new id is the whole answer, a bare number and not an object.
  std::uint32_t made(const std::string& command, const std::string& payload, sash::CallSource source = kMain) {
    return success_value(reply(*images_, command, payload, source)).get<std::uint32_t>();
  }
  std::string refused(sash::Plugin& area, const std::string& command, const std::string& payload,
                      sash::CallSource source = kMain) {
    return error_text(reply(area, command, payload, source));
  }
};

TEST_F(ImageArea, PixelsAndSizeComeBackAsGiven) {
  // 3 by 2 pixels at 4 bytes each need the 24 bytes given. The height 2.0 is accepted because it
  // is a whole number, and it reads back as 2.
  const auto rid = made("new", R"({"rgba": [1,2,3,4, 5,6,7,8, 9,10,11,12, 13,14,15,16, 17,18,19,20, 21,22,23,24],
                                   "width": 3, "height": 2.0})");
  EXPECT_EQ(success_value(reply(*images_, "size", "{\"rid\": " + std::to_string(rid) + "}")),
            sash::Json::parse(R"({"width": 3, "height": 2})"));
  const auto pixels = reply(*images_, "rgba", "{\"rid\": " + std::to_string(rid) + "}");
  // Stops the test here on a refusal, as std::get below would throw if the body did not hold
  // bytes.
  ASSERT_TRUE(pixels.ok());
  sash::Bytes expected;
  for (std::uint8_t b = 1; b <= 24; ++b) expected.push_back(b);
  // Pixels travel as raw bytes in the reply body, not as a JSON list.
  EXPECT_EQ(std::get<sash::Bytes>(pixels.body), expected);
}

TEST_F(ImageArea, DecodedBytesBecomeAnImage) {
  // The fake decoder turns the last three bytes into width 2, height 1 and grey level 200, so both
  // pixels read 200, 200, 200 with alpha 255.
  const auto rid = made("from_bytes", R"({"bytes": [73, 77, 71, 2, 1, 200]})");
  EXPECT_EQ(success_value(reply(*images_, "size", "{\"rid\": " + std::to_string(rid) + "}")),
            sash::Json::parse(R"({"width": 2, "height": 1})"));
  EXPECT_EQ(std::get<sash::Bytes>(reply(*images_, "rgba", "{\"rid\": " + std::to_string(rid) + "}").body),
            (sash::Bytes{200, 200, 200, 255, 200, 200, 200, 255}));
}

TEST_F(ImageArea, BadArgumentsAreRefusedWithTheReason) {
  struct Case {
    const char* command;
    const char* payload;
    const char* error;
  };
  // The order of the checks shows in the errors. The cases with empty pixels and a bad size report
  // the size, so the limits are tested before the byte count. 16384 by 16384 passes the side limit
  // but would take 1073741824 bytes, four times the byte limit. `item 2` counts from zero. The
  // area was made with no readable paths, so from_path refuses whatever the file holds.
  const Case cases[] = {
      {"new", R"({"width": 1, "height": 1})",
       "invalid args `rgba` for command `new`: command new missing required key rgba"},
      {"new", R"({"rgba": "abcd", "width": 1, "height": 1})",
       "invalid args `rgba` for command `new`: invalid type: string \"abcd\", expected a byte list"},
      {"new", R"({"rgba": [1, 2, 256, 4], "width": 1, "height": 1})",
       "invalid args `rgba` for command `new`: item 2 is integer `256`, expected a byte (an integer from 0 to 255)"},
      {"new", R"({"rgba": [1, 2, 3, 4], "width": -1, "height": 1})",
       "invalid args `width` for command `new`: invalid type: integer `-1`, expected a whole number from 0 to "
       "4294967295"},
      {"new", R"({"rgba": [1, 2, 3, 4], "width": 1.5, "height": 1})",
       "invalid args `width` for command `new`: invalid type: floating point `1.5`, expected a whole number from 0 to "
       "4294967295"},
      {"new", R"({"rgba": [1, 2, 3, 4], "width": 2, "height": 1})",
       "RGBA pixels of a 2 by 1 image take 8 bytes, but 4 were given"},
      {"new", R"({"rgba": [], "width": 0, "height": 5})", "an image needs a width and a height of at least 1, not 0 by 5"},
      {"new", R"({"rgba": [], "width": 16385, "height": 1})",
       "an image may be at most 16384 pixels wide and high, not 16385 by 1"},
      {"new", R"({"rgba": [], "width": 16384, "height": 16384})",
       "an image of 16384 by 16384 pixels exceeds 268435456 bytes of RGBA"},
      {"from_bytes", R"({"bytes": []})", "no image bytes were given"},
      {"from_bytes", R"({"bytes": [1, 2, 3]})", "unrecognised image format"},
      {"from_path", R"({"path": "/etc/passwd"})",
       "pages may read no files: `/etc/passwd` is refused (the asset protocol's scope, app.security.assetProtocol, "
       "opens none)"},
      {"rgba", R"({})", "invalid args `rid` for command `rgba`: command rgba missing required key rid"},
      {"size", R"({"rid": "1"})",
       "invalid args `rid` for command `size`: invalid type: string \"1\", expected a whole number from 0 to "
       "4294967295"},
      {"size", R"({"rid": 99})", "resource id 99 is not a live resource (never made, or already closed)"},
  };
  // Prints command and payload on a mismatch, since many cases share a command.
  for (const auto& c : cases) EXPECT_EQ(refused(*images_, c.command, c.payload), c.error) << c.command << c.payload;
}

TEST_F(ImageArea, ResourcesBelongToTheViewThatMadeThem) {
  const auto rid = made("new", R"({"rgba": [0, 0, 0, 0], "width": 1, "height": 1})");
  const std::string by_rid = "{\"rid\": " + std::to_string(rid) + "}";
  const std::string foreign = "resource id " + std::to_string(rid) + " belongs to another page's view, not this one";
  // A foreign id gets an error of its own, different from the one for an id that is no longer
  // live.
  EXPECT_EQ(refused(*images_, "size", by_rid, kOther), foreign);
  // The refused close must leave the image alive, or the owner's close that follows would fail.
  EXPECT_EQ(refused(*resources_, "close", by_rid, kOther), foreign);
  // Its own page closes it once; a second close, or any use after, is an error.
  EXPECT_EQ(success_value(reply(*resources_, "close", by_rid)), nullptr);
  const std::string gone = "resource id " + std::to_string(rid) + " is not a live resource (never made, or already closed)";
  EXPECT_EQ(refused(*resources_, "close", by_rid), gone);
  // The image area also sees the id as gone, though the close went through the resources area.
  EXPECT_EQ(refused(*images_, "rgba", by_rid), gone);
}

TEST_F(ImageArea, APageThatGoesTakesItsResourcesWithIt) {
  const auto mine = made("new", R"({"rgba": [0, 0, 0, 0], "width": 1, "height": 1})");
  const auto theirs = made("new", R"({"rgba": [0, 0, 0, 0], "width": 1, "height": 1})", kOther);
  EXPECT_NE(mine, theirs);
  // Drops what the view `main` made and nothing else; the one resource left is the other view's
  // image.
  desktop_.resources.forget_view("main");
  EXPECT_EQ(desktop_.resources.size(), 1u);
  EXPECT_TRUE(desktop_.resources.find("other", theirs));
  EXPECT_FALSE(desktop_.resources.find("main", mine));
  // Ids are never reused, so a stale id can never name a newer resource.
  EXPECT_GT(made("new", R"({"rgba": [0, 0, 0, 0], "width": 1, "height": 1})"), theirs);
}

// Lays out a readable folder `icons` beside a file that must stay out of reach, plus a link inside
// `icons` that leads to that file.
class ImageFromPath : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    folder_ = std::filesystem::temp_directory_path() / ("sash-image-area-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_ / "icons");
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test reads it. The content is written as a C string, so a zero byte in it would cut the file
    // short.
    std::ofstream(folder_ / "icons" / "grey.img", std::ios::binary) << "IMG\x01\x01\x07";
    std::ofstream(folder_ / "secret.img", std::ios::binary) << "IMG\x01\x01\x07";
    std::filesystem::create_symlink(folder_ / "secret.img", folder_ / "icons" / "link.img");
  }
  // remove_all deletes the link itself and does not follow it.
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(ImageFromPath, ReadsOnlyFilesInTheConfiguredScope) {
  FakeDesktop desktop;
  const std::string icons = folder_.string() + "/icons/";
  // Only paths under icons/ match the scope. This test makes its own area because the one in the
  // other fixture can read no files.
  auto area = sash::make_image_area(desktop.resources, desktop.decoder, sash::ReadablePaths(true, {icons + "*"}));
  const auto from = [&](const std::string& path) {
    // Building the payload as JSON gets the path quoted properly. The reply is returned by value,
    // as the outcome it sits in ends with this statement.
    return run(*area, "from_path", sash::Json({{"path", path}}).dump().c_str()).replies.at(0);
  };
  EXPECT_TRUE(from(icons + "grey.img").ok());
  struct Case {
    std::string path, error;
  };
  // The `..` path and the link both begin with the allowed folder's text but lead outside it, so
  // matching the text alone would let them through. Their errors quote the path as the page wrote
  // it and do not reveal where it leads. The missing file is inside the scope, so it gets as far
  // as the read and fails there with the system's reason.
  const Case cases[] = {
      {"icons/grey.img", "the path `icons/grey.img` is not absolute"},
      {folder_.string() + "/secret.img",
       "the path `" + folder_.string() + "/secret.img` is outside the files pages may read "
       "(app.security.assetProtocol.scope)"},
      {icons + "../secret.img", "the path `" + icons + "../secret.img` is outside the files pages may read "
       "(app.security.assetProtocol.scope)"},
      {icons + "link.img", "the path `" + icons + "link.img` is outside the files pages may read "
       "(app.security.assetProtocol.scope)"},
      {icons + "missing.img", "cannot read `" + icons + "missing.img`: No such file or directory"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_text(from(c.path)), c.error) << c.path;
}

}  // namespace
