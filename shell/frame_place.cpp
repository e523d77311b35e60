#include "shell/frame_place.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

bool holds(const Rect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Three quarters of the screen each way, centred on it.
Rect normal_size(const Rect& screen) {
    const int32_t w = int32_t(int64_t(screen.width()) * 3 / 4), h = int32_t(int64_t(screen.height()) * 3 / 4);
    const int32_t left = screen.left + (screen.width() - w) / 2, top = screen.top + (screen.height() - h) / 2;
    return Rect{left, top, left + w, top + h};
}

// One side of the frame: at most the screen's length, and moved onto the screen.
void fit_axis(int32_t& start, int32_t& length, int32_t lo, int32_t hi) {
    length = std::min(length, hi - lo);
    start = std::clamp(start, lo, hi - length);
}

// A stored frame rectangle made to fit the screen that holds its top-left corner (the primary
// screen, the first, when none does): no larger than that screen, and moved onto it.
Rect fit_stored(int32_t left, int32_t top, int32_t w, int32_t h, const std::vector<Rect>& screens) {
    const Rect* screen = &screens.front();
    for (const Rect& r : screens)
        if (holds(r, left, top)) {
            screen = &r;
            break;
        }
    fit_axis(left, w, screen->left, screen->right);
    fit_axis(top, h, screen->top, screen->bottom);
    return Rect{left, top, left + w, top + h};
}

}  // namespace

FramePlace frame_place(const Settings& s, const std::vector<Rect>& screens) {
    const bool stored = s.win_width >= 1 && s.win_height >= 1;
    if (screens.empty()) {
        if (!stored) return FramePlace{s.win_width == 0 ? FrameOpen::maximised : FrameOpen::system_placed, Rect{}};
        auto end = [](int32_t start, int32_t length) {
            return int32_t(std::min<int64_t>(int64_t(start) + length, INT32_MAX));
        };
        return FramePlace{FrameOpen::stored, Rect{s.win_left, s.win_top, end(s.win_left, s.win_width), end(s.win_top, s.win_height)}};
    }
    if (s.win_width == 0) return FramePlace{FrameOpen::maximised, normal_size(screens.front())};
    if (!stored) return FramePlace{FrameOpen::system_placed, normal_size(screens.front())};
    return FramePlace{FrameOpen::stored, fit_stored(s.win_left, s.win_top, s.win_width, s.win_height, screens)};
}

Rect skinned_frame_place(const Rect& frame, const std::vector<Rect>& screens) {
    if (screens.empty()) return frame;
    const int32_t w = frame.width(), h = frame.height();
    if (w < 1 || h < 1) return frame;
    // The place of the fitted rectangle; the picture's size, which no window system may change.
    const Rect fit = fit_stored(frame.left, frame.top, w, h, screens);
    return Rect{fit.left, fit.top, fit.left + w, fit.top + h};
}
