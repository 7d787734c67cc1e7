// Small real files of every format the media-type sniffer claims, made here:
// with the format's own encoder where the machine has one, else written out
// field by field from the format's published layout.
#pragma once

#include <string>
#include <vector>

#include "sash/bytes.hpp"

namespace sash::test {

struct Fixture {
  std::string name;        // what the file is, for failure messages
  std::string media_type;  // what the sniffer must say
  Bytes bytes;
};

std::vector<Fixture> real_files();

}  // namespace sash::test
