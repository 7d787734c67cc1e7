// How Vornaset's process keeps blocks of megabytes.
#pragma once

namespace vornaset {

// A large call makes and frees several blocks of its size (the body, the
// parsed value, the result, its text). By default each is mapped fresh from
// the kernel and given back when freed, so every large call touches all its
// pages anew; this keeps blocks below 32 MiB, and up to 64 MiB of freed
// memory, in the process for the next call. A process-wide choice, so the
// program makes it, not the framework. The benchmarks compare both settings.
void keep_large_blocks();

}  // namespace vornaset
