// How the process's allocator treats blocks of megabytes.
#pragma once

namespace sash::gtk {

// A large call makes and frees several blocks of its size (the body, the
// parsed value, the result, its text). By default each one is mapped fresh
// from the kernel and given back when freed, so every call touches all its
// pages anew; this keeps blocks below 32 MiB, and up to 64 MiB of freed
// memory, in the process for the next call.
void reuse_large_blocks();

}  // namespace sash::gtk
