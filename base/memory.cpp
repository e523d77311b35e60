#include "base/memory.h"

#include <malloc.h>

void keep_freed_memory() {
    // Blocks up to 64 MB come from the heap (a 4000 x 3000 picture is 48 MB) and up to 256 MB
    // of free heap stays with the program. Without this the allocator maps each piece picture
    // of more than its adaptive threshold on its own and unmaps it on release, and trims the
    // heap's free top; cutting a 100-piece puzzle of a 12-megapixel photo then spent a tenth
    // of its time faulting in fresh pages.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}
