// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace bench {

// Heap allocations (malloc, calloc, realloc, and so operator new) made by the benchmark process
// since it started, on every thread. Read it before and after a stretch of work.
uint64_t AllocationCount();

}  // namespace bench
