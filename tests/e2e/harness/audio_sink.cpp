/*
 * Starts a PulseAudio daemon in a temporary folder and questions it through command-line clients.
 * The constructor returns only once the server reports the null sink as its default, so the later
 * queries reach a server that is ready. Programs under test find it through env(), while the
 * queries here pass the same address on the command line. Nothing is cached: each query runs new
 * processes and parses what they print.
 */
#include "harness/audio_sink.hpp"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "harness/shell_command.hpp"

namespace e2e {
namespace {

constexpr const char* kSink = "test_sink";

}  // namespace

AudioSink::AudioSink() {
  const auto socket = folder_.path() / "native";
  server_ = "unix:" + socket.string();
  // No configuration but these two modules (-n): no hardware, no session bus,
  // no cookie to share (anonymous clients on a socket only this test knows).
  daemon_ = std::make_unique<Process>(
      std::vector<std::string>{"/usr/bin/pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                               "--use-pid-file=no", "--log-target=stderr",
                               "--load=module-null-sink sink_name=" + std::string(kSink),
                               "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket.string()},
      std::map<std::string, std::string>{{"HOME", folder_.path().string()},
                                         {"XDG_RUNTIME_DIR", folder_.path().string()},
                                         {"XDG_CONFIG_HOME", (folder_.path() / "config").string()},
                                         {"DBUS_SESSION_BUS_ADDRESS", ""},
                                         {"DISPLAY", ""}});
  // Up to 500 tries with 20 ms between them, so about 10 s plus the time the pactl calls take. A
  // daemon that has exited ends the wait early, and its stderr goes into the exception.
  for (int i = 0; i < 500; ++i) {
    if (pactl("info").find("Default Sink: " + std::string(kSink)) != std::string::npos) return;
    if (!daemon_->running()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  throw std::runtime_error("pulseaudio did not start: " + daemon_->stderr_text());
}

AudioSink::~AudioSink() { daemon_.reset(); }

std::map<std::string, std::string> AudioSink::env() const { return {{"PULSE_SERVER", server_}}; }

std::string AudioSink::pactl(const std::string& arguments) const {
  // LC_ALL=C keeps pactl's words in English, which the constructor and streams() match literally.
  // The timeout bounds a call that hangs.
  return shell_output("LC_ALL=C timeout 20 pactl --server='" + server_ + "' " + arguments + " 2>/dev/null");
}

std::vector<AudioSink::Stream> AudioSink::streams() const {
  // Blocks of "Sink Input #N" with "Corked: yes|no" and the property
  // application.process.id = "<pid>".
  std::vector<Stream> found;
  std::istringstream text(pactl("list sink-inputs"));
  for (std::string line; std::getline(text, line);) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    line.erase(0, start);
    if (line.rfind("Sink Input #", 0) == 0) found.emplace_back();
    // Lines before the first header belong to no stream.
    if (found.empty()) continue;
    if (line.rfind("Corked: ", 0) == 0) found.back().corked = line != "Corked: no";
    constexpr std::string_view pid_key = "application.process.id = \"";
    // atoi stops at the closing quote, so a value of "1234" gives 1234. A stream without this
    // property keeps pid -1.
    if (line.rfind(pid_key, 0) == 0) found.back().pid = std::atoi(line.c_str() + pid_key.size());
  }
  return found;
}

// 8000 samples a second for 0.1 s at 2 bytes each make the 1600 bytes after which head stops
// reading.
int AudioSink::peak() const {
  // 0.1 s of mono 16-bit samples at 8 kHz.
  const std::string samples = shell_output("timeout 20 parec --server='" + server_ + "' --device=" + std::string(kSink) +
                                  ".monitor --raw --format=s16le --channels=1 --rate=8000 --latency-msec=20 "
                                  "2>/dev/null | head -c 1600");
  int loudest = 0;
  // A trailing odd byte is left out, and empty output gives 0, the same as silence.
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
    std::int16_t sample;
    std::memcpy(&sample, samples.data() + i, 2);
    // The magnitude of -32768 is 32768, one above the promised range, so it is lowered to 32767.
    loudest = std::max(loudest, sample == INT16_MIN ? 32767 : std::abs(static_cast<int>(sample)));
  }
  return loudest;
}

}  // namespace e2e
