#include "base/memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

void keep_freed_memory() {
    // Blocks up to 64 MB come from the heap (a 4000 x 3000 picture is 48 MB) and up to 256 MB
    // of free heap stays with the program. Without this the allocator maps each piece picture
    // of more than its adaptive threshold on its own and unmaps it on release, and trims the
    // heap's free top; cutting a 100-piece puzzle of a 12-megapixel photo then spent a tenth
    // of its time faulting in fresh pages.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

void heap_large_pages() {
    static bool done = false;
    if (done) return;
    done = true;
    // A block is taken and given back at once: it stays at the heap's free top (kept by the
    // limits above) with its address range marked for large pages, which the next allocations
    // are carved from. Nothing of it is touched here.
    constexpr size_t kRoom = size_t(48) << 20, kLargePage = size_t(2) << 20;
    if (void* p = std::malloc(kRoom)) {
        const uintptr_t first = (uintptr_t(p) + kLargePage - 1) & ~(kLargePage - 1);
        const uintptr_t end = (uintptr_t(p) + kRoom) & ~(kLargePage - 1);
        if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
        std::free(p);
    }
}
