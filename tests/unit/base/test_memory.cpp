// The allocator's settings: the heap's next blocks lie in an address range marked for large pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "base/memory.h"

namespace {

// The VmFlags of the mapping in /proc/self/smaps that holds address a; empty when none does.
std::string mapping_flags(uintptr_t a) {
    std::ifstream in("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        uintptr_t lo = 0, hi = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> lo >> dash >> hi && dash == '-' && line.find(':') > line.find(' ')) {
            inside = lo <= a && a < hi;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) return line;
    }
    return "";
}

TEST(Memory, TheHeapsNextBlocksAreMarkedForLargePages) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator serves the blocks here";
#endif
    std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    if (!std::getline(thp, modes) || modes.find("[never]") != std::string::npos)
        GTEST_SKIP() << "this system gives no large pages";
    keep_freed_memory();
    heap_large_pages();
    heap_large_pages();  // a second call changes nothing
    // A block of 8 MB comes from the heap, out of the room just marked.
    void* p = std::malloc(size_t(8) << 20);
    ASSERT_NE(p, nullptr);
    const std::string flags = mapping_flags(uintptr_t(p) + (size_t(4) << 20));
    std::free(p);
    ASSERT_FALSE(flags.empty()) << "no mapping holds the block";
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
}

}  // namespace
