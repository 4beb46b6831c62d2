#pragma once

#include <cstddef>

namespace Korvane {

// Blocks of at least `bytes` are mapped on their own and go back to the system when freed. Without
// it, glibc raises that bound as large blocks are freed and keeps them in per-thread arenas, so a
// worker that once moved a sync part goes on holding its size. Called once, first thing in main().
void ReturnLargeBlocksToTheSystem(std::size_t bytes = 8 * 1024 * 1024);

// Gives the system back the pages that freed blocks leave in every arena. A design's open frees
// far more than it keeps (the reader's tables, the meshers' scratch), and glibc would hold it.
void ReturnFreedMemoryToTheSystem();

}  // namespace Korvane
