#include "presentation/view_scale.h"

#include <algorithm>

namespace {

// a * num / den rounded down (towards minus infinity), without overflow for desk sizes.
int32_t scale_down(int32_t a, int32_t num, int32_t den) {
    const int64_t p = int64_t(a) * num;
    int64_t q = p / den;
    if (p % den != 0 && (p < 0) != (den < 0)) --q;
    return int32_t(q);
}

// a * num / den rounded up.
int32_t scale_up(int32_t a, int32_t num, int32_t den) { return -scale_down(-a, num, den); }

}  // namespace

Point ViewScale::to_desk(Point c, Point view) const {
    return {view.x + scale_down(c.x, 100, percent), view.y + scale_down(c.y, 100, percent)};
}

Point ViewScale::to_window(Point d, Point view) const {
    return {scale_up(d.x - view.x, percent, 100), scale_up(d.y - view.y, percent, 100)};
}

Rect ViewScale::window_rect(const Rect& r, Point view) const {
    return {scale_down(r.left - view.x, percent, 100), scale_down(r.top - view.y, percent, 100),
            scale_up(r.right - view.x, percent, 100), scale_up(r.bottom - view.y, percent, 100)};
}

Rect ViewScale::desk_rect(const Rect& w, Point view) const {
    return {view.x + scale_down(w.left, 100, percent), view.y + scale_down(w.top, 100, percent),
            view.x + scale_up(w.right, 100, percent), view.y + scale_up(w.bottom, 100, percent)};
}

int32_t ViewScale::window_length(int32_t desk_length) const { return scale_up(desk_length, percent, 100); }

int32_t ViewScale::desk_length(int32_t window_length) const { return scale_up(window_length, 100, percent); }

Point view_after_zoom(Point view, Point anchor, int32_t from, int32_t to) {
    // The anchor shows desk point view + a * 100 / from before and view' + a * 100 / to after, so
    // the view moves by a * 100 * (to - from) / (from * to) desk pixels, rounded to the nearest
    // (a half away from zero: a notch in and one out give back the very view).
    auto shift = [&](int32_t a) {
        const int64_t num = int64_t(a) * 100 * (to - from), den = int64_t(from) * to;
        const int64_t m = (2 * (num < 0 ? -num : num) + den) / (2 * den);
        return int32_t(num < 0 ? -m : m);
    };
    return {view.x + shift(anchor.x), view.y + shift(anchor.y)};
}

int32_t next_zoom_step(int32_t percent, int steps) {
    const auto n = int(kZoomSteps.size());
    int i;
    if (steps >= 0) {
        i = int(std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), percent) - kZoomSteps.begin()) - 1;
        if (i < 0) i = 0, --steps;  // below the smallest: the first step up is the smallest
    } else {
        i = int(std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), percent) - kZoomSteps.begin());
        if (i >= n) i = n - 1, ++steps;  // above the largest: the first step down is the largest
    }
    return kZoomSteps[size_t(std::clamp(i + steps, 0, n - 1))];
}

int32_t usable_zoom(int32_t percent) {
    return std::find(kZoomSteps.begin(), kZoomSteps.end(), percent) != kZoomSteps.end() ? percent : 100;
}
