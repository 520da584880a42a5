#pragma once

#include <cstddef>

namespace ktco {

// Large generations build strings of many megabytes. By default the C library hands such
// blocks back to the system when freed, so every generation pays again for fresh pages;
// programs that generate repeatedly call this once at start to keep them for reuse.
void KeepFreedMemoryForReuse();

// For a short-lived program about to use about `bytes` of memory: KeepFreedMemoryForReuse, and
// the heap grows by that much at once, backed by 2 MB pages where the system offers them,
// because a first touch of each 4 KB page costs far more than its share of a large page.
// Nothing is touched here; without such support it only keeps freed memory.
void ReserveHeap(std::size_t bytes);

}  // namespace ktco
