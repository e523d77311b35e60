// PixelVector: the storage of picture pixels (0x00RRGGBB words).
//
// A std::vector whose resize leaves new pixels uninitialised: pictures are filled by whoever
// makes them (a decoder, a copy, a fill), so clearing them first only costs a pass over memory
// that is about to be written anyway. assign(n, value) and insert still set what they are given.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

template <class T>
struct UninitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitAllocator<U>;
    };
    UninitAllocator() = default;
    template <class U>
    UninitAllocator(const UninitAllocator<U>&) noexcept {}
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

// Pixels compare equal to a plain vector of the same words.
inline bool operator==(const PixelVector& a, const std::vector<uint32_t>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
