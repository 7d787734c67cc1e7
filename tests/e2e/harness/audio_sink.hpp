// A private sound server for one test: PulseAudio with one null sink and no
// hardware, on a socket in a folder of the test's own, so the sound a page
// plays goes where the test can see it and never to a speaker.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "harness/process.hpp"

namespace e2e {

class AudioSink {
 public:
  AudioSink();
  ~AudioSink();

  // The environment under which a program plays into this sink.
  std::map<std::string, std::string> env() const;

  // A stream that a program has open on the sink, as the server lists it.
  struct Stream {
    pid_t pid = -1;       // the process that opened it
    bool corked = true;   // held by its program: nothing flows
  };
  std::vector<Stream> streams() const;

  // The loudest sample the sink plays in about a tenth of a second, from 0
  // (silence) to 32767, read through the sink's monitor.
  int peak() const;

 private:
  std::string pactl(const std::string& arguments) const;

  TempDir folder_;
  std::string server_;  // "unix:<socket>"
  std::unique_ptr<Process> daemon_;
};

}  // namespace e2e
