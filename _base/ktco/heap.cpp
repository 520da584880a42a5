#include "ktco/heap.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ktco {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // Every block comes from the heap (none is mapped and unmapped on its own), and up to
    // 256 MB of free heap stays with the process.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

}  // namespace ktco
