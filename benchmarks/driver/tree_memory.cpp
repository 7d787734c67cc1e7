/*
 * Measures a process tree through /proc. A single pass over the process list records each parent,
 * the tree is walked from the root, and then every process found adds its proportional size to a
 * sum and its page frames to one shared set. That set is what makes a page mapped by several
 * processes count once. Processes started after the pass are missed, and one whose files can no
 * longer be opened adds nothing.
 */
#include "tree_memory.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace bench {
namespace {

std::map<pid_t, pid_t> parents() {
  std::map<pid_t, pid_t> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // A process may exit between the listing and this read; it is then left out.
    if (!std::getline(stat, line)) continue;
    // "pid (comm) state ppid ...": comm may hold spaces and parentheses.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    // Skips the parenthesis and the space after it: "42 (a) b) S 7" leaves "S 7", so the parent is
    // 7.
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t parent = 0;
    rest >> state >> parent;
    out[static_cast<pid_t>(std::stol(name))] = parent;
  }
  return out;
}

std::vector<pid_t> tree(pid_t root) {
  const auto parent_of = parents();
  std::vector<pid_t> out{root};
  // The list grows while it is walked, hence the index: from root 10, child 11 is appended, then
  // 11's own child 12 when its turn comes.
  for (std::size_t i = 0; i < out.size(); ++i)
    for (const auto& [pid, parent] : parent_of)
      if (parent == out[i]) out.push_back(pid);
  return out;
}

std::uint64_t pss_kib(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  std::uint64_t value = 0;
  while (rollup >> key) {
    if (key == "Pss:") {
      rollup >> value;
      return value;
    }
    // Drops the rest of the line so that the next read starts at a key.
    rollup.ignore(1 << 12, '\n');
  }
  return 0;
}

// Adds the frame numbers of the resident pages of every mapping that has any.
void add_frames(pid_t pid, std::unordered_set<std::uint64_t>& frames) {
  const std::string dir = "/proc/" + std::to_string(pid);
  const int pagemap = open((dir + "/pagemap").c_str(), O_RDONLY);
  if (pagemap < 0) return;
  const long page = sysconf(_SC_PAGESIZE);
  std::ifstream smaps(dir + "/smaps");
  std::string line;
  std::uint64_t start = 0, end = 0;
  std::vector<std::uint64_t> entries(1 << 16);
  while (std::getline(smaps, line)) {
    if (line.empty()) continue;
    // Tells a mapping's header from a field: in "7f00-8000 r-xp 0 08:01" the first colon follows a
    // space, while "Anonymous:" starts with a hex digit too but has its colon first.
    if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') != std::string::npos &&
        line.find(':') > line.find(' ')) {
      start = std::stoull(line.substr(0, line.find('-')), nullptr, 16);
      end = std::stoull(line.substr(line.find('-') + 1), nullptr, 16);
      continue;
    }
    if (!line.starts_with("Rss:") || std::stoull(line.substr(4)) == 0) continue;
    for (std::uint64_t at = start; at < end;) {
      const std::uint64_t count = std::min<std::uint64_t>(entries.size(), (end - at) / page);
      // The file holds one 8-byte entry per virtual page: with 4096-byte pages, address 0x3000 is
      // page 3, at offset 24.
      const auto bytes = pread(pagemap, entries.data(), count * 8, static_cast<off_t>(at / page * 8));
      if (bytes <= 0) break;
      for (std::uint64_t i = 0; i < static_cast<std::uint64_t>(bytes) / 8; ++i) {
        const std::uint64_t e = entries[i];
        const std::uint64_t frame = e & ((1ull << 55) - 1);
        if ((e >> 63) & 1 && frame != 0) frames.insert(frame);  // present, frame visible
      }
      // Advances by what was really read, so a short read resumes at the next page.
      at += static_cast<std::uint64_t>(bytes) / 8 * page;
    }
  }
  close(pagemap);
}

}  // namespace

TreeMemory tree_memory(pid_t root) {
  TreeMemory out;
  std::unordered_set<std::uint64_t> frames;
  for (pid_t pid : tree(root)) {
    out.pss_kib += pss_kib(pid);
    add_frames(pid, frames);
  }
  out.unique_kib = frames.size() * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) / 1024;
  return out;
}

}  // namespace bench
