#include "ktco/heap.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#include <algorithm>
#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__GLIBC__) && defined(__linux__)
#include <sys/mman.h>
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

void ReserveHeap(std::size_t bytes) {
    KeepFreedMemoryForReuse();
#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kLargePage = 2 * 1024 * 1024;
    constexpr std::size_t kMost = std::size_t(7) << 28;  // 1.75 GB: the trim threshold is an int
    bytes = std::min(bytes, kMost);
    if (bytes < 4 * kLargePage) return;
    // Freed at once, the block stays as the top of the heap (below the trim threshold) and
    // later blocks are cut from it.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(bytes + 4 * kLargePage));
    void* block = std::malloc(bytes);
    if (!block) return;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t begin = (start + kLargePage - 1) & ~std::uintptr_t(kLargePage - 1);
    const std::uintptr_t end = (start + bytes) & ~std::uintptr_t(kLargePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);  // a hint
    std::free(block);
#endif
}

}  // namespace ktco
