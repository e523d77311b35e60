// Rectangles and points shared by every subsystem.
#pragma once
#include <cstdint>

// {left, top, right, bottom}; right and bottom are exclusive. All-zero means "nothing".
struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Point {
    int32_t x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Moves r by (dx, dy).
inline void rect_offset(Rect& r, int32_t dx, int32_t dy) {
    r.left += dx; r.right += dx; r.top += dy; r.bottom += dy;
}

// Intersection of a and b; all zero when it is empty (touching rectangles included).
inline Rect rect_and(const Rect& a, const Rect& b) {
    Rect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (r.left >= r.right || r.top >= r.bottom) return Rect{};
    return r;
}
