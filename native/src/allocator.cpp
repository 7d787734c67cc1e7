#include "allocator.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vornaset {

void keep_large_blocks() {
#if defined(__GLIBC__)
  constexpr int kMiB = 1024 * 1024;
  mallopt(M_MMAP_THRESHOLD, 32 * kMiB);  // the largest value the allocator takes
  mallopt(M_TRIM_THRESHOLD, 64 * kMiB);
#endif
}

}  // namespace vornaset
