// Where the frame opens: maximised, at the stored rectangle made to fit the screens, or placed
// by the window system at three quarters of the primary screen.
#include <gtest/gtest.h>

#include "shell/frame_place.h"

namespace {
Settings frame(int left, int top, int width, int height) {
    Settings s;
    s.win_left = left;
    s.win_top = top;
    s.win_width = width;
    s.win_height = height;
    return s;
}
}  // namespace

TEST(FramePlace, FromTheStoredRectangleAndTheScreens) {
    // The primary screen offers 1280 x 994 below a 30-pixel panel; a second screen lies right of it.
    const std::vector<Rect> two{{0, 30, 1280, 1024}, {1280, 0, 3200, 1080}};
    const Rect three_quarters{160, 154, 1120, 899};  // 960 x 745, centred on the primary screen
    struct Case {
        const char* what;
        Settings s;
        FrameOpen open;
        Rect rect;
    } cases[] = {
        {"width 0: maximised, with a normal size to go back to", frame(0, 0, 0, 0), FrameOpen::maximised, three_quarters},
        {"width 0 whatever the rest says", frame(50, 60, 0, 99999), FrameOpen::maximised, three_quarters},
        {"negative width: placed by the system", frame(10, 10, -5, 480), FrameOpen::system_placed, three_quarters},
        {"height below 1: placed by the system", frame(10, 10, 800, 0), FrameOpen::system_placed, three_quarters},
        {"fits: as stored", frame(100, 80, 900, 700), FrameOpen::stored, {100, 80, 1000, 780}},
        {"on the second screen: as stored", frame(1500, 100, 1600, 900), FrameOpen::stored, {1500, 100, 3100, 1000}},
        {"huge: the whole screen", frame(0, 0, 99999, 99999), FrameOpen::stored, {0, 30, 1280, 1024}},
        {"wider than its screen: that screen's width", frame(1300, 50, 5000, 500), FrameOpen::stored, {1280, 50, 3200, 550}},
        {"hanging over the right and bottom: moved back", frame(1000, 900, 600, 400), FrameOpen::stored, {680, 624, 1280, 1024}},
        {"under the panel: moved below it", frame(100, 0, 600, 400), FrameOpen::stored, {100, 30, 700, 430}},
        {"on no screen: onto the primary one", frame(-40000, 5000, 700, 500), FrameOpen::stored, {0, 524, 700, 1024}},
        {"extreme values", frame(INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX), FrameOpen::stored, {0, 30, 1280, 1024}},
    };
    for (const Case& c : cases) {
        const FramePlace p = frame_place(c.s, two);
        EXPECT_EQ(p.open, c.open) << c.what;
        EXPECT_EQ(p.rect, c.rect) << c.what;
    }
}

TEST(FramePlace, WithoutScreensTheSettingsStand) {
    EXPECT_EQ(frame_place(frame(0, 0, 0, 0), {}).open, FrameOpen::maximised);
    EXPECT_EQ(frame_place(frame(0, 0, -1, 5), {}).open, FrameOpen::system_placed);
    const FramePlace p = frame_place(frame(10, 20, 300, 200), {});
    EXPECT_EQ(p.open, FrameOpen::stored);
    EXPECT_EQ(p.rect, (Rect{10, 20, 310, 220}));
    EXPECT_EQ(frame_place(frame(10, 20, INT32_MAX, 5), {}).rect.right, INT32_MAX);
}

// The skinned frame keeps the picture's size and is brought onto the screens by the stored
// rectangle's rule: a place on a screen that is gone (a second monitor unplugged) comes back.
TEST(FramePlace, TheSkinnedFrameComesOntoTheScreensWithItsSize) {
    const std::vector<Rect> one{{0, 0, 1280, 1024}};
    const std::vector<Rect> two{{0, 30, 1280, 1024}, {1280, 0, 3200, 1080}};
    auto skin = [](int left, int top) { return Rect{left, top, left + 880, top + 664}; };
    struct Case {
        const char* what;
        Rect frame;
        std::vector<Rect> screens;
        Rect rect;
    } cases[] = {
        {"fits: as stored", skin(40, 30), one, skin(40, 30)},
        {"the issue's place beyond every screen", skin(5000, 3000), one, skin(400, 360)},
        {"left of and above every screen", skin(-5000, -3000), one, skin(0, 0)},
        {"hanging over the right edge", skin(1000, 10), one, skin(400, 10)},
        {"on the second screen: as stored", skin(1500, 100), two, skin(1500, 100)},
        {"beyond the second screen: onto the primary one", skin(9000, 100), two, skin(400, 100)},
        {"under the panel: moved below it", skin(100, 0), two, skin(100, 30)},
        {"a picture larger than the screen keeps its size at the corner", Rect{300, 200, 2300, 1700}, one,
         Rect{0, 0, 2000, 1500}},
        {"the far end of the range", Rect{INT32_MAX - 880, INT32_MAX - 664, INT32_MAX, INT32_MAX}, one, skin(400, 360)},
        {"without screens: as stored", skin(5000, 3000), {}, skin(5000, 3000)},
    };
    for (const Case& c : cases) EXPECT_EQ(skinned_frame_place(c.frame, c.screens), c.rect) << c.what;
}
