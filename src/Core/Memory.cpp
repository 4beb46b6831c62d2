/*
 * Tunes glibc's allocator to hand freed memory back; with other C libraries both functions do
 * nothing.
 */
#include "Core/Memory.h"

#include <malloc.h>

namespace Korvane {

void ReturnLargeBlocksToTheSystem(std::size_t bytes) {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes));
#else
  (void)bytes;
#endif
}

void ReturnFreedMemoryToTheSystem() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace Korvane
