// Sound that the hosted application starts by itself: the window lets media
// play without a user gesture, sound included, and the sound reaches the
// desktop's sound server (here a private one with a null sink).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "harness/audio_sink.hpp"
#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/shell.hpp"
#include "harness/wait.hpp"

namespace e2e::media_test {
namespace {

// A tone, and a clip with a picture and a tone of its own, made with the
// encoders of GStreamer (which the engine plays them with).
std::string encoded(const TempDir& folder, const std::string& name, const std::string& pipeline) {
  const auto file = folder.path() / name;
  const std::string line = "gst-launch-1.0 -q " + pipeline + " filesink location='" + file.string() + "' 2>&1";
  if (std::system(line.c_str()) != 0) return {};
  return read_file(file);
}

// Each element reports whether it was playing when it had enough data (the
// moment autoplay starts it), then once its clock has gone past half a second.
const char* kPlayerPage = R"(
  <audio id="tone" autoplay loop src="/tone.ogg"></audio>
  <video id="clip" autoplay loop src="/clip.webm" width="160" height="120"></video>
  <script>
    for (const media of document.querySelectorAll('audio, video')) {
      media.addEventListener('canplaythrough', () =>
        report(media.id + ' ready', {paused: media.paused, muted: media.muted}), {once: true});
      const advanced = () => {
        if (media.currentTime < 0.5) return;
        media.removeEventListener('timeupdate', advanced);
        report(media.id + ' advanced', {paused: media.paused, time: media.currentTime});
      };
      media.addEventListener('timeupdate', advanced);
    }
  </script>)";

TEST(Media, AutoplayWithSoundPlaysWithoutAGestureIntoTheSoundServer) {
  TempDir media;
  const std::string tone = encoded(media, "tone.ogg",
                                   "audiotestsrc num-buffers=100 freq=440 ! audioconvert ! vorbisenc ! oggmux !");
  const std::string clip = encoded(media, "clip.webm",
                                   "audiotestsrc num-buffers=100 freq=660 ! audioconvert ! vorbisenc ! mux. "
                                   "videotestsrc num-buffers=60 ! video/x-raw,width=160,height=120,framerate=30/1 ! "
                                   "vp8enc deadline=1 ! webmmux name=mux !");
  ASSERT_FALSE(tone.empty());
  ASSERT_FALSE(clip.empty());

  AudioSink sink;
  Display display;
  PageServer server;
  server.page("/tone.ogg", tone, "audio/ogg");
  server.page("/clip.webm", clip, "video/webm");
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + kPlayerPage);
  TempDir profile;
  ShellOptions options{server.url("/vornaset"), profile.path()};
  options.env = sink.env();
  auto shell = start_shell(&display, options);

  // Autoplay starts an element when it has enough data: it is playing by then.
  for (const std::string element : {"tone", "clip"}) {
    auto ready = server.next_report(element + " ready");
    ASSERT_TRUE(ready) << element << "\n" << shell->stderr_text();
    EXPECT_EQ(*ready, json({{"paused", false}, {"muted", false}})) << element;
  }
  // Both streams flow into the sink, and what the sink plays is not silence.
  std::vector<AudioSink::Stream> streams;
  const auto flowing = [&] {
    return std::count_if(streams.begin(), streams.end(), [](const auto& s) { return !s.corked; });
  };
  EXPECT_TRUE(eventually([&] { return streams = sink.streams(), flowing() == 2; }))
      << streams.size() << " streams, " << flowing() << " of them flowing";
  const auto programs = web_processes(shell->pid());
  for (const auto& stream : streams) EXPECT_TRUE(programs.count(stream.pid)) << stream.pid;
  int peak = 0;
  EXPECT_TRUE(eventually([&] { return (peak = sink.peak()) > 1000; })) << "loudest sample " << peak;
  // And their clocks go on.
  for (const std::string element : {"tone", "clip"}) {
    auto advanced = server.next_report(element + " advanced");
    ASSERT_TRUE(advanced) << element << "\n" << shell->stderr_text();
    EXPECT_EQ((*advanced)["paused"], false) << element;
  }
}

}  // namespace
}  // namespace e2e::media_test
