// Picture backgrounds (tiled, centred, an unreadable picture), the colour chooser, the
// finished-picture backdrop with and without cut lines, and the line-colour keys.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "presentation/background.h"
#include "presentation/colour.h"
#include "presentation/desk.h"
#include "base/host.h"
#include "test_desk_util.h"

namespace {

using desk_test::pixels;

// Answers the colour chooser as told and records every question.
struct ChooserHost : Host {
    bool confirm = false;
    COLORREF answer = 0;
    std::vector<COLORREF> asked;  // the colour each chooser started at
    std::vector<std::string> texts, captions;
    int message_box(WindowId, std::string_view t, std::string_view c, unsigned) override {
        texts.emplace_back(t);
        captions.emplace_back(c);
        return IDOK;
    }
    bool choose_colour(WindowId, uint32_t& colour) override {
        asked.push_back(colour);
        if (confirm) colour = answer;
        return confirm;
    }
};

class Background : public desk_test::DeskGame {
protected:
    void SetUp() override {
        DeskGame::SetUp();
        s_.use_presenter = 0;  // pieces are composed in the desk image
        previous_ = set_host(&host_);
    }
    void TearDown() override {
        set_host(previous_);
        DeskGame::TearDown();
    }
    // A desk of w x h behind a board client of cw x ch.
    void make_desk(int w, int h, int cw, int ch) {
        win_.client = Rect{0, 0, cw, ch};
        g_.desk.client = win_.client;
        init_window(g_, w, h);
    }
    // The pixel word the test pictures (DeskGame::picture) hold at (x, y).
    static uint32_t pic_pixel(int x, int y) {
        return (uint32_t(x * 7 + y * 13) & 0xFF) << 16 | uint32_t(x & 0xFF) << 8 | uint32_t(y & 0xFF);
    }
    uint32_t back_at(int x, int y) const { return g_.desk.back->row(y)[x]; }
    uint32_t back_colour_pixel() const { return colorref_to_pixel(s_.back_color); }

    ChooserHost host_;
    Host* previous_ = nullptr;
};

// ---- tiled and centred pictures ----------------------------------------------------------------

TEST_F(Background, TilesFollowTheViewAndDragOffsets) {
    make_desk(320, 240, 320, 240);
    s_.back_img = picture(64, 48, "tile.bmp");
    s_.back_type = BACK_TILED;
    struct Case { Point view, drag; int px, py; };
    const Case cases[] = {
        {{-10, 70}, {0, 0}, 54, 22},     // -10 mod 64 -> 54; 70 mod 48 -> 22
        {{0, 0}, {0, 0}, 0, 0},
        {{64, 48}, {0, 0}, 0, 0},        // whole tiles
        {{30, 5}, {-40, -10}, 54, 43},   // the drag offset counts as part of the view
        {{-128, -96}, {0, 0}, 0, 0},     // negative whole tiles: no extra tile width
    };
    for (const Case& c : cases) {
        g_.desk.view = c.view;
        g_.desk.drag = c.drag;
        render_background(g_, false);
        bool all = true;
        for (int y = 0; y < 240 && all; ++y)
            for (int x = 0; x < 320 && all; ++x) all = back_at(x, y) == pic_pixel((x + c.px) % 64, (y + c.py) % 48);
        EXPECT_TRUE(all) << "view " << c.view.x << "," << c.view.y << " drag " << c.drag.x << "," << c.drag.y;
        EXPECT_EQ(pixels(*g_.desk.shown()), pixels(*g_.desk.back));
    }
    EXPECT_EQ(s_.back_type, BACK_TILED);
    EXPECT_TRUE(host_.texts.empty());
}

TEST_F(Background, SquareTilePhaseFromTheExample) {
    // A 64 x 64 picture with view offset (-10, 70): the tiling starts at picture point (54, 6).
    make_desk(200, 130, 200, 130);
    s_.back_img = picture(64, 64, "tile.bmp");
    s_.back_type = BACK_TILED;
    g_.desk.view = Point{-10, 70};
    EXPECT_EQ(backimg(g_, false), 1);
    EXPECT_EQ(back_at(0, 0), pic_pixel(54, 6));
    EXPECT_EQ(back_at(9, 0), pic_pixel(63, 6));
    EXPECT_EQ(back_at(10, 0), pic_pixel(0, 6));
    EXPECT_EQ(back_at(0, 58), pic_pixel(54, 0));
    EXPECT_EQ(back_at(199, 129), pic_pixel((199 + 54) % 64, (129 + 6) % 64));
}

TEST_F(Background, TileLargerThanTheDesk) {
    make_desk(50, 40, 50, 40);
    s_.back_img = picture(64, 48, "tile.bmp");
    s_.back_type = BACK_TILED;
    g_.desk.view = Point{30, 20};
    backimg(g_, false);
    EXPECT_EQ(back_at(0, 0), pic_pixel(30, 20));
    EXPECT_EQ(back_at(33, 27), pic_pixel(63, 47));
    EXPECT_EQ(back_at(34, 28), pic_pixel(0, 0));
    EXPECT_EQ(back_at(49, 39), pic_pixel(15, 11));
}

TEST_F(Background, CentredPictureSitsInTheMiddleOfTheBoardPlusTheView) {
    make_desk(1024, 768, 800, 600);
    s_.back_type = BACK_CENTRED;
    s_.back_color = rgb(7, 8, 9);
    struct Case { int pw, ph, cw, ch; Point view; int x, y; };
    const Case cases[] = {
        {200, 100, 800, 600, {0, 0}, 300, 250},
        {201, 101, 801, 601, {0, 0}, 300, 250},   // every halving truncates
        {200, 100, 800, 600, {30, -20}, 330, 230},
        {200, 100, 800, 600, {-350, 0}, -50, 250},  // partly off the background's left edge
    };
    for (const Case& c : cases) {
        s_.back_img = picture(c.pw, c.ph, "centre.bmp");
        win_.client = Rect{0, 0, c.cw, c.ch};
        g_.desk.view = c.view;
        render_background(g_, false);
        const int x0 = std::max(c.x, 0);
        EXPECT_EQ(back_at(x0, c.y), pic_pixel(x0 - c.x, 0)) << c.x << "," << c.y;
        EXPECT_EQ(back_at(c.x + c.pw - 1, c.y + c.ph - 1), pic_pixel(c.pw - 1, c.ph - 1));
        EXPECT_EQ(back_at(x0, c.y - 1), 0x070809u);
        EXPECT_EQ(back_at(c.x + c.pw, c.y), 0x070809u);
        EXPECT_EQ(back_at(c.x + c.pw - 1, c.y + c.ph), 0x070809u);
        if (c.x > 0) {
            EXPECT_EQ(back_at(c.x - 1, c.y), 0x070809u);
        }
    }
}

TEST_F(Background, PictureNameIsNotChangedByLoading) {
    // Loading leaves the name it is given as it is; the setting keeps its own.
    make_desk(100, 100, 100, 100);
    s_.back_img = picture(10, 10, "lower.bmp");
    const std::string before = s_.back_img;
    s_.back_type = BACK_TILED;
    backimg(g_, false);
    EXPECT_EQ(s_.back_img, before);
    EXPECT_EQ(back_at(0, 0), pic_pixel(0, 0));
}

TEST_F(Background, UnreadablePictureFallsBackToTheColour) {
    make_desk(160, 120, 160, 120);
    new_puzzle(80, 60);
    cut_all();
    const std::string damaged = dir_ + "/damaged.bmp";
    std::ofstream(damaged) << "BM not a picture";
    for (const std::string& name : {dir_ + "/missing.bmp", damaged, dir_ + "/text.txt"}) {
        host_.texts.clear();
        host_.captions.clear();
        s_.back_type = BACK_CENTRED;
        s_.back_img = name;
        win_.repaints = 0;
        EXPECT_EQ(backimg(g_, true), 1);
        // Told once, with our own notice last (a loader may have said what it found first).
        ASSERT_FALSE(host_.texts.empty()) << name;
        EXPECT_EQ(host_.texts.back(), "背景画像が読み込めません。\n単一色の背景にします。");
        EXPECT_EQ(host_.captions.back(), "pelto 通知");
        EXPECT_EQ(s_.back_type, BACK_COLOUR);
        EXPECT_EQ(pixels(*g_.desk.back), std::vector<uint32_t>(160u * 120u, back_colour_pixel()));
        // The game goes on: the pieces are drawn over the colour and the board repainted.
        EXPECT_NE(pixels(*g_.desk.image), pixels(*g_.desk.back));
        EXPECT_EQ(win_.repaints, 1);
    }
}

// Redrawing the background (every step of a desk drag) takes the picture from memory while its
// file stays the same, and reads the file again once it changed or went away.
TEST_F(Background, PictureFileIsReadAgainOnlyWhenItChanged) {
    make_desk(40, 40, 40, 40);
    s_.back_type = BACK_TILED;
    s_.back_img = picture(10, 10, "tile.bmp");
    backimg(g_, false);
    ASSERT_EQ(back_at(3, 4), pic_pixel(3, 4));

    // Another picture of the same size, with the old file's time: still the same file as far as
    // the game can tell, so the kept picture is drawn.
    const auto stamp = std::filesystem::last_write_time(s_.back_img);
    auto rewrite = [&](uint32_t colour) {
        BitMap solid(0, 10, 10, "test", __LINE__);
        solid.pat_blt(0, 0, 10, 10, pixel_to_colorref(colour), "test", __LINE__);
        ASSERT_TRUE(bmpsave(s_.back_img, solid, 0, 0, 0, 0));
    };
    rewrite(0x123456);
    std::filesystem::last_write_time(s_.back_img, stamp);
    backimg(g_, false);
    EXPECT_EQ(back_at(3, 4), pic_pixel(3, 4));

    // A newer file is read again.
    std::filesystem::last_write_time(s_.back_img, stamp + std::chrono::seconds(5));
    backimg(g_, false);
    EXPECT_EQ(back_at(3, 4), 0x123456u);

    // A file that went away is missed at once: the colour takes over, with the notice.
    std::filesystem::remove(s_.back_img);
    host_.texts.clear();
    backimg(g_, false);
    EXPECT_EQ(s_.back_type, BACK_COLOUR);
    ASSERT_FALSE(host_.texts.empty());
    EXPECT_EQ(host_.texts.back(), "背景画像が読み込めません。\n単一色の背景にします。");
    EXPECT_EQ(back_at(3, 4), back_colour_pixel());
}

// ---- the colour chooser --------------------------------------------------------------------

TEST_F(Background, ChooserCancelledKeepsEverything) {
    make_desk(120, 90, 120, 90);
    new_puzzle(80, 60);
    cut_all();
    jig_disp(g_, nullptr);
    const COLORREF colour = s_.back_color;
    const auto back = pixels(*g_.desk.back), image = pixels(*g_.desk.image);
    host_.confirm = false;
    host_.answer = rgb(1, 2, 3);
    EXPECT_EQ(backrgb(g_, true, true), 0);
    ASSERT_EQ(host_.asked.size(), 1u);
    EXPECT_EQ(host_.asked[0], colour);  // the chooser starts at the current colour
    EXPECT_EQ(s_.back_color, colour);
    EXPECT_EQ(pixels(*g_.desk.back), back);
    EXPECT_EQ(pixels(*g_.desk.image), image);
    EXPECT_EQ(win_.repaints, 0);
}

TEST_F(Background, ChooserConfirmedTakesTheColour) {
    make_desk(120, 90, 120, 90);
    host_.confirm = true;
    host_.answer = rgb(200, 100, 50);
    EXPECT_EQ(backrgb(g_, true, true), 1);
    EXPECT_EQ(s_.back_color, rgb(200, 100, 50));
    EXPECT_EQ(pixels(*g_.desk.back), std::vector<uint32_t>(120u * 90u, 0xC86432u));
    EXPECT_EQ(pixels(*g_.desk.shown()), pixels(*g_.desk.back));
    EXPECT_EQ(win_.repaints, 1);
    // Without the chooser flag nobody is asked.
    EXPECT_EQ(backrgb(g_, false, false), 1);
    EXPECT_EQ(host_.asked.size(), 1u);
}

TEST(BackgroundHost, NoWindowSystemMeansNoChoice) {
    Host* before = set_host(nullptr);
    COLORREF c = rgb(1, 2, 3);
    EXPECT_FALSE(host().choose_colour(nullptr, c));
    EXPECT_EQ(c, rgb(1, 2, 3));
    set_host(before);
}

// ---- the finished-picture backdrop ---------------------------------------------------------

class Backdrop : public Background {
protected:
    void SetUp() override {
        Background::SetUp();
        make_desk(400, 300, 320, 240);
        new_puzzle(200, 150);
        cut_all();
        s_.show_picture = 1;
    }
    // The puzzle picture faded with the back_gazou numbers, top row first.
    std::vector<uint32_t> faded() const {
        const BitMap& pic = *g_.jig->picture;
        std::vector<uint32_t> v;
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x)
                v.push_back(colorref_to_pixel(fade_colour(pixel_to_colorref(pic.row(y)[x]), s_.picture_fade)));
        return v;
    }
    // The w x h block of the background at (x0, y0), top row first.
    std::vector<uint32_t> block(int x0, int y0, int w, int h) const {
        std::vector<uint32_t> v;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) v.push_back(back_at(x, y));
        return v;
    }
};

TEST_F(Backdrop, FadedPictureCentredAgainstTheView) {
    const int w = g_.jig->picture->width(), h = g_.jig->picture->height();
    ASSERT_EQ(w, 200);
    ASSERT_EQ(h, 150);
    struct Case { Point view, drag; int x, y; };
    const Case cases[] = {
        {{0, 0}, {0, 0}, 60, 45},        // 160 - 100, 120 - 75
        {{10, 5}, {0, 0}, 50, 40},       // the view offset is subtracted
        {{10, 5}, {-20, 15}, 70, 25},    // and so is the drag offset
    };
    for (const Case& c : cases) {
        g_.desk.view = c.view;
        g_.desk.drag = c.drag;
        EXPECT_EQ(backrgb(g_, false, false), 1);
        EXPECT_EQ(block(c.x, c.y, w, h), faded()) << c.x << "," << c.y;
        EXPECT_EQ(back_at(c.x - 1, c.y), back_colour_pixel());
        EXPECT_EQ(back_at(c.x + w, c.y + h - 1), back_colour_pixel());
        EXPECT_EQ(pixels(*g_.desk.shown()), pixels(*g_.desk.back));
    }
}

TEST_F(Backdrop, DrawnOverPictureBackgroundsToo) {
    s_.back_type = BACK_TILED;
    s_.back_img = picture(64, 48, "tile.bmp");
    render_background(g_, false);
    EXPECT_EQ(block(60, 45, 200, 150), faded());
    EXPECT_EQ(back_at(0, 0), pic_pixel(0, 0));
    EXPECT_EQ(back_at(300, 250), pic_pixel(300 % 64, 250 % 48));
}

TEST_F(Backdrop, NotShownOrNoPictureLeavesTheBackgroundPlain) {
    s_.show_picture = 0;
    backrgb(g_, false, false);
    EXPECT_EQ(pixels(*g_.desk.back), std::vector<uint32_t>(400u * 300u, back_colour_pixel()));
    s_.show_picture = 1;
    g_.jig.reset();
    backrgb(g_, false, false);
    EXPECT_EQ(pixels(*g_.desk.back), std::vector<uint32_t>(400u * 300u, back_colour_pixel()));
}

TEST_F(Backdrop, CutLinesInTheLineColour) {
    backrgb(g_, false, false);
    const std::vector<uint32_t> plain = block(60, 45, 200, 150);
    s_.show_picture_lines = 1;
    for (COLORREF colour : {rgb(255, 0, 0), rgb(0, 0, 0)}) {
        g_.line_colour = colour;
        backrgb(g_, false, false);
        const std::vector<uint32_t> lined = block(60, 45, 200, 150);
        // Every changed pixel carries the line colour; the lines run through the whole picture
        // (a 200 x 150 grid of 20 cells has over 1000 pixels of cut lines).
        size_t changed = 0;
        for (size_t i = 0; i < lined.size(); ++i) {
            if (lined[i] == plain[i]) continue;
            ++changed;
            ASSERT_EQ(lined[i], colorref_to_pixel(colour)) << i;
        }
        EXPECT_GT(changed, 1000u);
        // The outer edges are cut lines too.
        EXPECT_EQ(back_at(60 + 100, 45), colorref_to_pixel(colour));
        EXPECT_EQ(back_at(60, 45 + 70), colorref_to_pixel(colour));
    }
}

// ---- the line-colour keys and the re-render helper -----------------------------------------

TEST_F(Backdrop, LineColourKeysRedrawOnlyWhenLinesAreShown) {
    struct Case { char key; COLORREF colour; };
    const Case keys[] = {{'R', 0x0000FFu}, {'G', 0x00FF00u}, {'B', 0xFF0000u}, {'W', 0xFFFFFFu}, {'Z', 0u}};
    EXPECT_EQ(g_.line_colour, 0x0000FFu);  // red at the start

    // Shown without lines: only the colour changes.
    backrgb(g_, false, false);
    const auto back = pixels(*g_.desk.back);
    for (const Case& k : keys) {
        EXPECT_TRUE(line_colour_key(g_, k.key));
        EXPECT_EQ(g_.line_colour, k.colour);
    }
    EXPECT_EQ(pixels(*g_.desk.back), back);
    EXPECT_EQ(win_.repaints + win_.invalidates, 0);

    // Shown with lines: each key draws the lines anew and the board is redrawn.
    s_.show_picture_lines = 1;
    for (const Case& k : keys) {
        EXPECT_TRUE(line_colour_key(g_, k.key));
        EXPECT_EQ(back_at(60 + 100, 45), colorref_to_pixel(k.colour)) << k.key;
    }
    EXPECT_EQ(win_.repaints, 5);
    EXPECT_EQ(win_.invalidates, 5);

    EXPECT_FALSE(line_colour_key(g_, 'Q'));
    EXPECT_FALSE(line_colour_key(g_, 'r'));
    EXPECT_EQ(g_.line_colour, 0u);
}

TEST_F(Backdrop, ReRenderDrawsThePiecesOverTheNewBackground) {
    s_.back_type = BACK_CENTRED;
    s_.back_img = picture(50, 50, "centre.bmp");
    rerender_background(g_);
    EXPECT_EQ(win_.repaints, 1);
    EXPECT_EQ(win_.invalidates, 1);
    // The desk image is the new background with every piece over it.
    const auto got = pixels(*g_.desk.image);
    EXPECT_NE(got, pixels(*g_.desk.back));
    g_.desk.image->bit_blt(0, 0, 400, 300, *g_.desk.back, 0, 0, SRCCOPY, "test", __LINE__);
    jig_disp(g_, nullptr);
    EXPECT_EQ(got, pixels(*g_.desk.image));
}

}  // namespace
