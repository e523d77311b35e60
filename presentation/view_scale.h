// The board's zoom: how many window pixels show a desk pixel, and where a desk point appears in
// the board window. The board shows the desk from the view offset `view` (the desk point at the
// window's top-left corner) at the ratio num/den of the zoom step (25 % is 1/4, 33 % 1/3, 67 %
// 2/3 ...: small numbers, so that a window pixel covers whole or half desk pixels): window point
// c shows desk point view + c * den / num, and desk point d appears at (d - view) * num / den.
// Positions stay whole desk pixels; a window point that falls between two desk pixels (zooming
// in) shows the one it lies on, and the mapping rounds towards the desk's top-left, as the
// pixels are drawn.
#pragma once
#include <array>
#include <cstdint>

#include "base/rect.h"

// The zoom steps the settings menu offers, in per cent, from the smallest.
inline constexpr std::array<int32_t, 7> kZoomSteps = {25, 33, 50, 67, 100, 150, 200};

struct ViewScale {
    int32_t percent = 100;  // one of kZoomSteps

    // The ratio of window pixels to desk pixels.
    int32_t num() const;
    int32_t den() const;

    // The desk point under window point c.
    Point to_desk(Point c, Point view) const;
    // The window point where desk point d appears (its top-left corner when zoomed in).
    Point to_window(Point d, Point view) const;
    // The window rectangle that shows every pixel of desk rectangle r, and the desk rectangle
    // that the window rectangle w shows (both rounded outwards: nothing partly shown is left out).
    Rect window_rect(const Rect& r, Point view) const;
    Rect desk_rect(const Rect& w, Point view) const;
    // A desk length seen as a window length, and back (rounded up: a visible area covers it).
    int32_t window_length(int32_t desk_length) const;
    int32_t desk_length(int32_t window_length) const;
};

// The view offset after the zoom changes from `from` to `to` with window point `anchor` (the
// pointer under Ctrl + wheel, the window's centre for the keys and the menu) kept on the desk
// point it showed.
Point view_after_zoom(Point view, Point anchor, int32_t from, int32_t to);

// The zoom step next to `percent`, `steps` steps up (positive) or down (negative), held within
// the steps; a percent that is no step moves to the nearest step in that direction.
int32_t next_zoom_step(int32_t percent, int steps);

// A stored zoom the game can show: one of the steps, else 100.
int32_t usable_zoom(int32_t percent);
