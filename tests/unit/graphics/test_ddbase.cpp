// The presenter: clipping of background copies and slot draws, the white key, the clip region,
// showing on the window, shared image tables and the reports of misuse.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/ddbase.h"
#include "graphics/glapi.h"
#include "fatal_capture.h"
#include "base/host.h"
#include "base/trace.h"
#include "test_bitmap_art.h"

namespace {

constexpr int kScreenW = 64, kScreenH = 48;
constexpr uint32_t kBack = 0x102030;  // what the back buffer holds before a draw

// A picture whose pixel (x, y) tells where it came from; never pure white.
uint32_t coded(int x, int y) { return 0x400000u | uint32_t(y) << 8 | uint32_t(x); }
std::unique_ptr<BitMap> coded_picture(int w, int h) {
    auto bm = std::make_unique<BitMap>(0, w, h, "T", 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bm->row(y)[x] = coded(x, y);
    return bm;
}
std::unique_ptr<BitMap> plain(int w, int h, uint32_t word) {
    auto bm = std::make_unique<BitMap>(0, w, h, "T", 1);
    for (int y = 0; y < h; ++y) std::fill(bm->row(y), bm->row(y) + w, word);
    return bm;
}

// A started presenter whose back buffer holds kBack everywhere and whose clip region is the
// whole screen.
struct Presenter {
    DDBase dd{8};
    std::unique_ptr<BitMap> back = plain(kScreenW, kScreenH, kBack);
    Presenter() {
        dd.init(kScreenW, kScreenH);
        dd.back_clear(nullptr, back.get(), 0, 0);
    }
    uint32_t at(int x, int y) const { return dd.back()->row(y)[x]; }
};

// Every back-buffer pixel inside `drawn` must come from the source at (sx, sy) + offset, every
// other one must still be kBack.
void expect_drawn(const Presenter& p, const Rect& drawn, int sx, int sy) {
    int wrong = 0;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            const bool in = x >= drawn.left && x < drawn.right && y >= drawn.top && y < drawn.bottom;
            const uint32_t want = in ? coded(sx + x - drawn.left, sy + y - drawn.top) : kBack;
            if (p.at(x, y) != want && wrong++ < 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << p.at(x, y)
                              << ", want " << want;
        }
}

TEST(DDBaseDraw, ClipsToScreenSourceAndImage) {
    struct Case {
        const char* name;
        bool whole_screen;  // no destination rectangle
        Rect d;
        int sx, sy;
        Rect drawn;  // where the image appears
        int from_x, from_y;  // source pixel at drawn's top-left
    };
    // The image is 30 x 20.
    const Case cases[] = {
        {"left and above the screen", false, {-10, -5, 10, 15}, 0, 0, {0, 0, 10, 15}, 10, 5},
        {"past the right and bottom", false, {50, 40, 90, 80}, 0, 0, {50, 40, 64, 48}, 0, 0},
        {"larger than the image", false, {0, 0, 100, 100}, 20, 10, {0, 0, 10, 10}, 20, 10},
        {"source before the image", false, {5, 5, 35, 25}, -3, -2, {8, 7, 35, 25}, 0, 0},
        {"whole screen", true, {}, 0, 0, {0, 0, 30, 20}, 0, 0},
        {"inside", false, {3, 4, 13, 9}, 7, 2, {3, 4, 13, 9}, 7, 2},
        {"source past the image", false, {0, 0, 10, 10}, 30, 0, {}, 0, 0},
        {"wholly off the screen", false, {-40, -40, -1, -1}, 0, 0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Presenter p;
        p.dd.take_img(3, coded_picture(30, 20));
        p.dd.draw(c.whole_screen ? nullptr : &c.d, 3, c.sx, c.sy);
        expect_drawn(p, c.drawn, c.from_x, c.from_y);
    }
}

TEST(DDBaseDraw, WhiteIsLeftOutAndOtherColoursCopied) {
    Presenter p;
    bitmap_art::Pic pic({
        "WRW",
        "GWB",
        "WWK",
    });
    p.dd.set_img(0, &pic);
    p.dd.draw(nullptr, 0, 0, 0);
    const uint32_t want[3][3] = {{kBack, 0xFF0000, kBack}, {0x00FF00, kBack, 0x0000FF}, {kBack, kBack, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(p.at(x, y), want[y][x]) << x << "," << y;
    // The caller's picture is untouched by the upload.
    EXPECT_EQ(pic.get_pixel(0, 0), rgb(255, 255, 255));
}

TEST(DDBaseDraw, StaysInsideTheRestoredArea) {
    Presenter p;
    p.dd.take_img(1, coded_picture(30, 20));
    const Rect area{10, 10, 20, 20};
    p.dd.back_clear(&area, p.back.get(), 10, 10);
    EXPECT_EQ(p.dd.clip(), area);
    p.dd.draw(nullptr, 1, 0, 0);
    expect_drawn(p, Rect{10, 10, 20, 20}, 10, 10);
    // A restore wholly off the screen leaves nothing to draw into.
    const Rect off{-30, -30, -10, -10};
    p.dd.back_clear(&off, p.back.get(), 0, 0);
    p.dd.draw(nullptr, 1, 0, 0);
    expect_drawn(p, Rect{10, 10, 20, 20}, 10, 10);
}

TEST(DDBaseBackClear, CopiesFromTheSourcePositionAndFillsBeyondIt) {
    DDBase dd(1);
    dd.init(kScreenW, kScreenH);
    dd.set_fill(rgb(0x11, 0x22, 0x33));
    auto src = coded_picture(40, 30);
    const Rect d{-4, 2, 30, 20};
    dd.back_clear(&d, src.get(), 10, 5);
    EXPECT_EQ(dd.clip(), (Rect{0, 2, 30, 20}));
    // (-4, 2) reads (10, 5), so client (0, 2) reads (14, 5); the source ends at x = 40, i.e.
    // at client 26; beyond it the fill colour.
    EXPECT_EQ(dd.back()->row(2)[0], coded(14, 5));
    EXPECT_EQ(dd.back()->row(19)[25], coded(39, 22));
    EXPECT_EQ(dd.back()->row(10)[26], 0x112233u);
    EXPECT_EQ(dd.back()->row(10)[29], 0x112233u);
    EXPECT_EQ(dd.back()->row(10)[30], 0u);  // outside the rectangle: untouched
    EXPECT_EQ(dd.back()->row(1)[5], 0u);
}

struct RecordingWindow : DDWindow {
    Rect client{0, 0, 100, 80};
    std::vector<Rect> shown;
    Rect dd_client_rect() const override { return client; }
    void dd_show(const Rect& r) override { shown.push_back(r); }
};

TEST(DDBaseFlip, ShowsAtMostAScreenSizedPart) {
    struct Case {
        const char* name;
        bool whole;
        Rect k;
        std::vector<Rect> shown;
    };
    const Case cases[] = {
        {"client larger than the screen", true, {}, {{0, 0, kScreenW, kScreenH}}},
        {"wider than the screen", false, {10, 10, 200, 20}, {{10, 10, 10 + kScreenW, 20}}},
        {"higher than the screen", false, {5, -100, 6, 100}, {{5, -100, 6, -100 + kScreenH}}},
        {"inside", false, {1, 2, 3, 4}, {{1, 2, 3, 4}}},
        {"no width", false, {5, 5, 5, 9}, {}},
        {"no height", false, {5, 9, 8, 9}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DDBase dd(1);
        dd.init(kScreenW, kScreenH);
        RecordingWindow w;
        dd.flip(w, c.whole ? nullptr : &c.k);
        EXPECT_EQ(w.shown, c.shown);
    }
}

TEST(DDBaseSlots, GetPixelReadsSlotsAndTheBackBuffer) {
    Presenter p;
    bitmap_art::Pic pic({"RW", "WB"});
    p.dd.set_img(2, &pic);
    EXPECT_EQ(p.dd.get_pixel(2, 0, 0), rgb(255, 0, 0));
    EXPECT_EQ(p.dd.get_pixel(2, 1, 0), rgb(255, 255, 255));
    EXPECT_EQ(p.dd.get_pixel(2, 1, 1), rgb(0, 0, 255));
    EXPECT_EQ(p.dd.get_pixel(2, 2, 0), CLR_INVALID);
    EXPECT_EQ(p.dd.get_pixel(5, 0, 0), CLR_INVALID);  // empty slot
    EXPECT_EQ(p.dd.get_pixel(-1, 7, 7), pixel_to_colorref(kBack));
    EXPECT_EQ(p.dd.width(2), 2);
    p.dd.free_img(2);
    EXPECT_EQ(p.dd.image(2), nullptr);
    EXPECT_EQ(p.dd.width(2), 0);
    // A new upload replaces the old picture.
    p.dd.take_img(2, coded_picture(5, 4));
    EXPECT_EQ(p.dd.height(2), 4);
    EXPECT_EQ(p.dd.get_pixel(2, 4, 3), pixel_to_colorref(coded(4, 3)));
}

TEST(DDBaseSlots, AnEvictedSlotKeepsItsShapeAndDrawsNothing) {
    Presenter p;
    bitmap_art::Pic pic({"RW", "WB"});
    p.dd.set_img(2, &pic);
    p.dd.set_zoom(1, 2);
    ASSERT_NE(p.dd.zoomed(2, Point{0, 0}), nullptr);
    p.dd.evict(2);
    EXPECT_EQ(p.dd.image(2), nullptr);
    EXPECT_EQ(p.dd.zoomed(2, Point{0, 0}), nullptr);
    EXPECT_EQ(p.dd.get_pixel(2, 0, 0), CLR_INVALID);
    EXPECT_EQ(p.dd.width(2), 0);
    const DDImage* shape = p.dd.shape(2);
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->pixels.empty());
    EXPECT_EQ(shape->w, 2);
    ASSERT_EQ(shape->runs.size(), 2u);  // the red pixel of the first row, the blue of the second
    EXPECT_EQ(shape->runs[0].x0, 0);
    EXPECT_EQ(shape->runs[1].x0, 1);
    p.dd.set_zoom(1, 1);
    p.dd.draw(nullptr, 2, 0, 0);
    expect_drawn(p, Rect{}, 0, 0);
    // An upload makes it a picture again; an empty slot stays empty.
    p.dd.set_img(2, &pic);
    EXPECT_EQ(p.dd.get_pixel(2, 1, 1), rgb(0, 0, 255));
    p.dd.evict(3);
    EXPECT_EQ(p.dd.shape(3), nullptr);
}

TEST(DDBaseShare, BorrowedSlotsLeaveTheOwnersIntact) {
    DDBase board(4);
    board.init(kScreenW, kScreenH);
    for (int i = 0; i < 4; ++i) board.take_img(i, plain(3 + i, 2, 0x010101u * uint32_t(i + 1)));
    board.set_shared(3);

    DDBase tray(10);
    tray.init(kScreenW, kScreenH);
    tray.share(board);
    EXPECT_EQ(tray.shared(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tray.image(i), board.image(i)) << i;
    EXPECT_EQ(tray.image(3), nullptr);  // beyond the shared count

    // The tray draws a borrowed image.
    auto bg = plain(kScreenW, kScreenH, kBack);
    tray.back_clear(nullptr, bg.get(), 0, 0);
    tray.draw(nullptr, 2, 0, 0);
    EXPECT_EQ(tray.back()->row(1)[4], 0x030303u);

    // The board frees one while the tray still holds it: the tray keeps a usable picture.
    board.free_img(1);
    EXPECT_EQ(tray.get_pixel(1, 0, 0), rgb(2, 2, 2));

    tray.unshare();
    EXPECT_EQ(tray.image(0), nullptr);
    tray.release();
    for (int i : {0, 2, 3}) {
        ASSERT_NE(board.image(i), nullptr) << i;
        EXPECT_EQ(board.get_pixel(i, 0, 0), rgb(i + 1, i + 1, i + 1)) << i;
    }
    // A tray released without unsharing does not take the board's pictures either.
    DDBase careless(10);
    careless.init(kScreenW, kScreenH);
    careless.share(board);
    careless.release();
    EXPECT_EQ(board.get_pixel(0, 2, 1), rgb(1, 1, 1));
}

TEST(DDBaseShare, SharedCountStaysWithinTheCapacity) {
    DDBase big(10), small(2);
    big.init(4, 4);
    small.init(4, 4);
    big.set_shared(50);
    EXPECT_EQ(big.shared(), 10);
    big.take_img(1, plain(1, 1, 5));
    small.share(big);
    EXPECT_EQ(small.shared(), 2);
    EXPECT_NE(small.image(1), nullptr);
}

// ---- misuse ----------------------------------------------------------------------------------

class DDBaseFatal : public FatalCapture {};

TEST_F(DDBaseFatal, MisuseEndsTheProgramWithItsMessage) {
    DDBase dd(4);
    dd.init(8, 8);
    BitMap bm(0, 2, 2, "T", 1);
    struct Case {
        const char* want;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"ddbase line=", [&] { dd.set_img(4, &bm); }},
        {"set_img noが不正 no=4 ", [&] { dd.set_img(4, &bm); }},
        {"set_img noが不正 no=-1 ", [&] { dd.set_img(-1, &bm); }},
        {"set_img noが不正 no=4 ", [&] { dd.take_img(4, std::make_unique<BitMap>(0, 1, 1, "T", 1)); }},
        {"set_img ビットマップポインタが不正(NULL) no=2 ", [&] { dd.set_img(2, nullptr); }},
        {"set_img ビットマップポインタが不正(NULL) no=1 ", [&] { dd.take_img(1, nullptr); }},
        {"draw noが不正 no=9 ", [&] { dd.draw(nullptr, 9, 0, 0); }},
        {"free_img noが不正 no=-2 ", [&] { dd.free_img(-2); }},
        {"back_clear ビットマップポインタが不正(NULL) ", [&] { dd.back_clear(nullptr, nullptr, 0, 0); }},
        {"DDbase get pixel error (GetDC) ", [&] { dd.get_pixel(4, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        const std::string report = report_of(c.call);
        EXPECT_NE(report.find(c.want), std::string::npos) << report;
    }
    // Nothing was uploaded by the refused calls.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dd.image(i), nullptr);
}

}  // namespace
