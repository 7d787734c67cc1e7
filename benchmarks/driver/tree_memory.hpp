// Memory of a process and every process below it.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace bench {

struct TreeMemory {
  std::uint64_t pss_kib = 0;     // proportional set size, summed over the tree
  std::uint64_t unique_kib = 0;  // resident physical pages of the tree, each counted once
};

// Reads /proc; the unique count needs the page frame numbers of
// /proc/<pid>/pagemap, which only root sees (otherwise it stays 0).
TreeMemory tree_memory(pid_t root);

}  // namespace bench
