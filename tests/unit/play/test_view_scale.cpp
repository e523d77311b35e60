// The board's zoom: window and desk points at each step, rectangles that cover what they show,
// the desk point under the pointer kept by a wheel notch, and the steps of the keys and the wheel.
#include <gtest/gtest.h>

#include <cstdlib>

#include "presentation/view_scale.h"

namespace {

TEST(ViewScale, WindowAndDeskPointsAtEveryStep) {
    const Point view{300, 200};
    const Point window{1000, 700};  // a board client area
    for (int32_t z : kZoomSteps) {
        const ViewScale s{z};
        // The top-left corner shows the view offset, at every zoom.
        EXPECT_EQ(s.to_desk({0, 0}, view), view) << z;
        EXPECT_EQ(s.to_window(view, view), (Point{0, 0})) << z;
        // The far corner and the centre show what the zoom makes of the window's size.
        const Point far = s.to_desk(window, view);
        EXPECT_EQ(far.x, view.x + window.x * s.den() / s.num()) << z;
        EXPECT_EQ(far.y, view.y + window.y * s.den() / s.num()) << z;
        const Point centre = s.to_desk({window.x / 2, window.y / 2}, view);
        EXPECT_EQ(centre.x, view.x + window.x / 2 * s.den() / s.num()) << z;
        // Every window point maps to a desk point that maps back to within one desk pixel's
        // width of it; left of and above the view works the same way (no rounding towards zero).
        for (const Point c : {Point{1, 1}, Point{37, 519}, Point{999, 699}, Point{-1, -1}, Point{-150, 3}}) {
            const Point d = s.to_desk(c, view);
            const Point back = s.to_window(d, view);
            const int pixel = (s.num() + s.den() - 1) / s.den();  // window pixels of a desk pixel
            EXPECT_LE(back.x, c.x) << z << " " << c.x;
            EXPECT_LT(c.x - back.x, pixel) << z << " " << c.x;
            EXPECT_LE(back.y, c.y) << z << " " << c.y;
            EXPECT_LT(c.y - back.y, pixel) << z << " " << c.y;
        }
    }
}

TEST(ViewScale, RectanglesCoverWhatTheyShow) {
    const Point view{-40, 10};
    const struct {
        int32_t zoom;
        Rect desk, window;
    } cases[] = {
        {100, {0, 10, 100, 60}, {40, 0, 140, 50}},
        {50, {0, 10, 101, 61}, {20, 0, 71, 26}},    // a half pixel at the far edges counts
        {200, {0, 10, 100, 60}, {80, 0, 280, 100}},
        {33, {-40, 10, -37, 13}, {0, 0, 1, 1}},     // three desk pixels share one window pixel
    };
    for (const auto& c : cases) {
        const ViewScale s{c.zoom};
        EXPECT_EQ(s.window_rect(c.desk, view), c.window) << c.zoom;
        // The desk rectangle a window rectangle shows holds every pixel of the original.
        const Rect d = s.desk_rect(c.window, view);
        EXPECT_LE(d.left, c.desk.left) << c.zoom;
        EXPECT_LE(d.top, c.desk.top) << c.zoom;
        EXPECT_GE(d.right, c.desk.right) << c.zoom;
        EXPECT_GE(d.bottom, c.desk.bottom) << c.zoom;
    }
    EXPECT_EQ(ViewScale{25}.desk_length(1000), 4000);
    EXPECT_EQ(ViewScale{33}.window_length(1000), 334);
    EXPECT_EQ(ViewScale{67}.desk_length(1), 2);
}

// Ctrl + wheel zooms around the pointer: the desk point under it stays under it (to a desk
// pixel), one notch after another, and a notch in and a notch out give back the view.
TEST(ViewScale, TheDeskPointUnderThePointerStaysUnderIt) {
    const Point pointers[] = {{0, 0}, {512, 384}, {999, 13}, {7, 699}};
    for (const Point a : pointers) {
        Point view{1234, 567};
        int32_t z = 100;
        const Point held = ViewScale{z}.to_desk(a, view);
        for (int notch : {-1, -1, -1, -1, -1, +1, +1, +1, +1, +1, +1, +1, -1, -1}) {
            const int32_t to = next_zoom_step(z, notch);
            view = view_after_zoom(view, a, z, to);
            z = to;
            const Point now = ViewScale{z}.to_desk(a, view);
            const int pixel = 1 + ViewScale{z}.den() / ViewScale{z}.num();
            EXPECT_LE(std::abs(now.x - held.x), pixel) << a.x << "," << a.y << " at " << z;
            EXPECT_LE(std::abs(now.y - held.y), pixel) << a.x << "," << a.y << " at " << z;
        }
        // Back at 100 %, after many notches, the view is off by a desk pixel at most.
        EXPECT_EQ(z, 100);
        EXPECT_LE(std::abs(view.x - 1234), 1) << a.x << "," << a.y;
        EXPECT_LE(std::abs(view.y - 567), 1) << a.x << "," << a.y;
        // One notch in and one out give back the very view, from every step.
        for (int32_t from : kZoomSteps)
            for (int notch : {-1, +1}) {
                const Point start{1234, 567};
                const int32_t to = next_zoom_step(from, notch);
                EXPECT_EQ(view_after_zoom(view_after_zoom(start, a, from, to), a, to, from), start)
                    << a.x << "," << a.y << " " << from << " -> " << to;
            }
    }
}

TEST(ViewScale, StepsOfTheKeysAndTheWheel) {
    // Each step's ratio is what its percent says, in small numbers.
    for (int32_t z : kZoomSteps) EXPECT_NEAR(100.0 * ViewScale{z}.num() / ViewScale{z}.den(), z, 0.7) << z;
    const struct {
        int32_t from;
        int steps;
        int32_t to;
    } cases[] = {
        {100, +1, 150}, {100, -1, 67}, {200, +1, 200}, {25, -1, 25}, {25, -3, 25}, {100, -4, 25},
        {80, +1, 100}, {80, -1, 67},    // a percent between steps goes to the next in that direction
        {10, +1, 25}, {400, -1, 200},   // beyond the steps, to the nearest end
    };
    for (const auto& c : cases) EXPECT_EQ(next_zoom_step(c.from, c.steps), c.to) << c.from << " " << c.steps;
    for (int32_t z : kZoomSteps) EXPECT_EQ(usable_zoom(z), z);
    for (int32_t z : {0, -100, 99, 101, 1000}) EXPECT_EQ(usable_zoom(z), 100) << z;
}

}  // namespace
