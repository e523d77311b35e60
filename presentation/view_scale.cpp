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

struct Ratio {
    int32_t percent, num, den;
};
constexpr Ratio kRatios[] = {{25, 1, 4}, {33, 1, 3}, {50, 1, 2}, {67, 2, 3}, {100, 1, 1}, {150, 3, 2}, {200, 2, 1}};

const Ratio& ratio(int32_t percent) {
    for (const Ratio& r : kRatios)
        if (r.percent == percent) return r;
    return kRatios[4];
}

}  // namespace

int32_t ViewScale::num() const { return ratio(percent).num; }
int32_t ViewScale::den() const { return ratio(percent).den; }

Point ViewScale::to_desk(Point c, Point view) const {
    const int32_t n = num(), d = den();
    return {view.x + scale_down(c.x, d, n), view.y + scale_down(c.y, d, n)};
}

Point ViewScale::to_window(Point p, Point view) const {
    const int32_t n = num(), d = den();
    return {scale_up(p.x - view.x, n, d), scale_up(p.y - view.y, n, d)};
}

Rect ViewScale::window_rect(const Rect& r, Point view) const {
    const int32_t n = num(), d = den();
    return {scale_down(r.left - view.x, n, d), scale_down(r.top - view.y, n, d), scale_up(r.right - view.x, n, d),
            scale_up(r.bottom - view.y, n, d)};
}

Rect ViewScale::desk_rect(const Rect& w, Point view) const {
    const int32_t n = num(), d = den();
    return {view.x + scale_down(w.left, d, n), view.y + scale_down(w.top, d, n), view.x + scale_up(w.right, d, n),
            view.y + scale_up(w.bottom, d, n)};
}

int32_t ViewScale::window_length(int32_t desk_length) const { return scale_up(desk_length, num(), den()); }

int32_t ViewScale::desk_length(int32_t window_length) const { return scale_up(window_length, den(), num()); }

Point view_after_zoom(Point view, Point anchor, int32_t from, int32_t to) {
    // The anchor shows desk point view + a * f before and view' + a * t after (f and t the
    // desk pixels per window pixel, den / num of each step), so the view moves by a * (f - t)
    // desk pixels, rounded to the nearest (a half away from zero: a notch in and one out give
    // back the very view).
    const ViewScale f{from}, t{to};
    auto shift = [&](int32_t a) {
        const int64_t num = int64_t(a) * (int64_t(f.den()) * t.num() - int64_t(t.den()) * f.num()),
                      den = int64_t(f.num()) * t.num();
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
