// PixelVector: the storage of picture pixels (0x00RRGGBB words).
//
// A std::vector whose resize leaves new pixels uninitialised: pictures are filled by whoever
// makes them (a decoder, a copy, a fill), so clearing them first only costs a pass over memory
// that is about to be written anyway. assign(n, value) and insert still set what they are given.
//
// Blocks of kFreshPixelBytes and more (screen-sized bitmaps, whole pictures) come straight from
// the kernel and go back to it when freed. Such a block is zero until written, and its pages take
// memory only once they are touched: a black screen-sized bitmap of which only a part is ever
// drawn costs only that part (in steps of a large page, 2 MiB, where the system uses them).
// Smaller blocks (the pieces' pictures) stay with malloc, which keeps freed memory for the next
// piece.
#pragma once
#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

inline constexpr size_t kFreshPixelBytes = size_t(4) << 20;
inline constexpr size_t kLargePage = size_t(2) << 20;
inline constexpr size_t large_span(size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }

template <class T>
struct UninitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitAllocator<U>;
    };
    UninitAllocator() = default;
    template <class U>
    UninitAllocator(const UninitAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
        if (n > size_t(PTRDIFF_MAX) / sizeof(T) - kLargePage) throw std::bad_alloc();
        const size_t bytes = n * sizeof(T);
        if (bytes < kFreshPixelBytes) return std::allocator<T>::allocate(n);
        // Large pages where the system offers them: a screen-sized bitmap drawn whole then takes
        // a few page faults instead of two thousand (a quarter of the time on a virtual
        // machine). The block starts and ends on a large page's border, so that no large page
        // reaches into a neighbouring block that is never drawn.
        const size_t span = large_span(bytes);
        void* raw = ::mmap(nullptr, span + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) throw std::bad_alloc();
        char* const first = static_cast<char*>(raw);
        char* const p = first + (kLargePage - reinterpret_cast<uintptr_t>(first) % kLargePage) % kLargePage;
        if (p > first) ::munmap(first, size_t(p - first));
        char* const end = first + span + kLargePage;
        if (end > p + span) ::munmap(p + span, size_t(end - (p + span)));
        ::madvise(p, span, MADV_HUGEPAGE);
        return reinterpret_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept {
        if (n * sizeof(T) < kFreshPixelBytes) return std::allocator<T>::deallocate(p, n);
        ::munmap(p, large_span(n * sizeof(T)));
    }
    // Default insertion (resize, the size constructor) leaves the value uninitialised.
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using PixelVector = std::vector<uint32_t, UninitAllocator<uint32_t>>;

// Whether a pixel vector's block came fresh from the kernel when it was allocated: it was zero
// then (a vector only ever allocates anew, it never reuses a block it freed).
inline bool fresh_pixel_block(const PixelVector& v) { return v.capacity() * sizeof(uint32_t) >= kFreshPixelBytes; }

// Pixels compare equal to a plain vector of the same words.
inline bool operator==(const PixelVector& a, const std::vector<uint32_t>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
