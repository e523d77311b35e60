// The desk: its size and bitmaps, the near-black and near-white probe, the see-through copy of
// piece pictures, redrawing pieces for a rectangle or in full, the copy of the desk beneath the
// held piece during a drag, and what the board paints beyond the desk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/glapi.h"
#include "play/session.h"
#include "presentation/background.h"
#include "presentation/desk.h"
#include "base/trace.h"
#include "test_desk_util.h"

namespace {

using desk_test::DeskGame;
using desk_test::pixels;

constexpr uint32_t kWhite = 0xFFFFFFu;

// ---- desk size and creation ----

TEST(DeskSize, SettingsOrScreen) {
    struct Case {
        int32_t desk_w, desk_h, screen_w, screen_h;
        Size2 want;
    };
    const Case cases[] = {
        {0, 1200, 1920, 1080, {1920, 1080}},  // desk_w 0: the screen, whatever desk_h says
        {1600, 1200, 1920, 1080, {1600, 1200}},
        {640, 2000, 1920, 1080, {640, 2000}},  // desk_h is taken as it is
        {300, 200, 1920, 1080, {300, 200}},    // smaller than the screen too
        // Settings that would leave no desk count as not set.
        {1600, 0, 1920, 1080, {1920, 1080}},
        {-5, 700, 1920, 1080, {1920, 1080}},
        {1600, -1, 1920, 1080, {1920, 1080}},
        // Sides are kept within 1 .. kMaxDeskSide.
        {100000, 50, 1920, 1080, {kMaxDeskSide, 50}},
        {0, 0, 0, -3, {1, 1}},
    };
    for (const Case& c : cases) {
        Settings s;
        s.desk_w = c.desk_w;
        s.desk_h = c.desk_h;
        EXPECT_EQ(desk_size(s, c.screen_w, c.screen_h), c.want)
            << c.desk_w << "x" << c.desk_h << " screen " << c.screen_w << "x" << c.screen_h;
    }
}

using DeskInit = DeskGame;

TEST_F(DeskInit, CreatesBothImagesProbesGreysAndRendersTheBackground) {
    struct Case {
        int32_t desk_w, desk_h;
        int want_w, want_h;
    };
    const Case cases[] = {{0, 1200, 1024, 768}, {640, 480, 640, 480}, {700, 900, 700, 900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.desk_w << "x" << c.desk_h);
        s_.desk_w = c.desk_w;
        s_.desk_h = c.desk_h;
        g_.desk.view = Point{33, -7};
        g_.desk.near_black = rgb(9, 9, 9);
        g_.desk.near_white = rgb(200, 200, 200);
        init_window(g_, 1024, 768);

        EXPECT_EQ(g_.desk.desk_w, c.want_w);
        EXPECT_EQ(g_.desk.desk_h, c.want_h);
        ASSERT_TRUE(g_.desk.image);
        ASSERT_TRUE(g_.desk.back);
        for (const BitMap* bm : {g_.desk.image.get(), g_.desk.back.get()}) {
            EXPECT_EQ(bm->width(), c.want_w);
            EXPECT_EQ(bm->height(), c.want_h);
            EXPECT_EQ(bm->bit_type(), 0);
        }
        EXPECT_EQ(g_.desk.view, (Point{0, 0}));
        EXPECT_EQ(g_.desk.near_black, rgb(1, 1, 1));
        EXPECT_EQ(g_.desk.near_white, rgb(254, 254, 254));
        // The background is the background colour, and the board shows it, the probed pixel
        // included.
        const std::vector<uint32_t> want(size_t(c.want_w) * size_t(c.want_h), 0x285AA0u);
        EXPECT_EQ(pixels(*g_.desk.back), want);
        EXPECT_EQ(pixels(*g_.desk.shown()), want);
        // Creating the desk shows nothing by itself; the board repaints afterwards.
        EXPECT_EQ(win_.repaints, 0);
    }
    // The puzzle takes the probed greys.
    EXPECT_EQ(g_.jig_context().near_black, rgb(1, 1, 1));
    EXPECT_EQ(g_.jig_context().near_white, rgb(254, 254, 254));

    finish_window(g_);
    EXPECT_FALSE(g_.desk.image);
    EXPECT_FALSE(g_.desk.back);
}

TEST_F(DeskInit, WritesTraceLines) {
    const std::string file = dir_ + "/trace.txt";
    app_trace().set_file_name(file);
    app_trace().set_enabled(true);
    app_trace().open("w");
    init_window(g_, 64, 48);
    new_puzzle(120, 90);
    cut_all();
    jig_disp(g_, nullptr);
    finish_window(g_);
    app_trace().close();
    app_trace().set_enabled(false);
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 0;
    for (const char* want : {"desk init_window start\n", "desk backrgb start\n", "desk backrgb end\n",
                             "desk init_window end\n", "desk Jig::disp start\n", "desk Jig::disp end\n",
                             "desk finish_window start\n", "desk finish_window end\n"}) {
        const size_t found = text.find(want, at);
        ASSERT_NE(found, std::string::npos) << want << " in\n" << text;
        at = found;
    }
}

// ---- the see-through copy ----

// The two-pass method: a mask that is white where the source is opaque is ORed into the desk,
// which turns the opaque area white, and the source is then ANDed in.
void mask_blt_oracle(BitMap& desk, int x, int y, int w, int h, const BitMap& s, int sx, int sy) {
    BitMap c(0, s.width(), s.height(), "test", __LINE__);
    c.bit_blt(0, 0, s.width(), s.height(), s, 0, 0, SRCCOPY, "test", __LINE__);
    BitMap m(1, s.width(), s.height(), "test", __LINE__);
    m.bit_blt(0, 0, s.width(), s.height(), c, 0, 0, NOTSRCCOPY, "test", __LINE__);
    desk.bit_blt(x, y, w, h, m, sx, sy, SRCPAINT, "test", __LINE__);
    desk.bit_blt(x, y, w, h, c, sx, sy, SRCAND, "test", __LINE__);
}

TEST(DeskMaskBlt, EqualsTheMaskMethod) {
    // A 9 x 7 source with pure white holes, and greys next to white that must stay opaque.
    auto source = [] {
        auto s = std::make_unique<BitMap>(0, 9, 7, "test", __LINE__);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                uint32_t p = 0x100000u * uint32_t(x) + 0x000100u * uint32_t(17 * y) + 3;
                if ((x + 2 * y) % 4 == 0) p = kWhite;   // holes
                if (x == 4 && y == 3) p = 0xFFFFFEu;    // almost white
                if (x == 5 && y == 3) p = 0xFEFFFFu;
                if (x == 1 && y == 5) p = 0x000000u;    // black is opaque
                s->row(y)[x] = p;
            }
        return s;
    }();
    struct Case {
        int x, y, w, h, sx, sy;
    };
    const Case cases[] = {
        {3, 2, 9, 7, 0, 0},      // whole source inside the desk
        {5, 4, 4, 3, 2, 1},      // part of the source
        {-3, -2, 9, 7, 0, 0},    // cut at the desk's left and top
        {16, 10, 9, 7, 0, 0},    // cut at the right and bottom
        {2, 2, 30, 30, 0, 0},    // wider than the source: only the source's pixels
        {2, 2, 6, 6, -2, -3},    // source position before the source's start
        {4, 4, 9, 7, 8, 6},      // one source pixel
        {0, 0, 0, 5, 0, 0},      // nothing
        {30, 2, 9, 7, 0, 0},     // wholly beyond the desk
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " from " << c.sx << "," << c.sy);
        Desk d;
        d.image = std::make_unique<BitMap>(0, 20, 16, "test", __LINE__);
        BitMap want(0, 20, 16, "test", __LINE__);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 20; ++x) d.image->row(y)[x] = want.row(y)[x] = 0x010203u * uint32_t(x + y) + 0x404040u;
        mask_blt(d, c.x, c.y, c.w, c.h, *source, c.sx, c.sy);
        mask_blt_oracle(want, c.x, c.y, c.w, c.h, *source, c.sx, c.sy);
        EXPECT_EQ(pixels(*d.image), pixels(want));
    }
}

// ---- drawing pieces ----

using DeskDraw = DeskGame;

// Background plus every piece's non-white pixels in table order, pixel by pixel.
std::vector<uint32_t> composed(const Game& g) {
    const BitMap& back = *g.desk.back;
    std::vector<uint32_t> v = pixels(back);
    const int W = back.width(), H = back.height();
    for (int i = 0; i < g.jig->pmax; ++i) {
        const Piece& p = *g.jig->pg[size_t(i)].p;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const int dx = p.R.left + x, dy = p.R.top + y;
                const uint32_t s = p.rot_pixel(x, y);
                if (dx >= 0 && dy >= 0 && dx < W && dy < H && s != kWhite) v[size_t(dy) * W + dx] = s;
            }
    }
    return v;
}

class DeskPieces : public DeskGame {
protected:
    void SetUp() override {
        DeskGame::SetUp();
        s_.rotation = 234;  // free angles: pieces have white corners
        win_.client = Rect{0, 0, 400, 300};
        g_.desk.client = win_.client;
        init_window(g_, 400, 300);
        new_puzzle(240, 180);
        cut_all();
        // Some pieces reach past the desk's edges.
        g_.jig->pg[0].p->set_cen(3, 4);
        g_.jig->pg[1].p->set_cen(398, 297);
        g_.jig->pg[2].p->set_cen(200, -10);
    }
    Piece& piece(int i) { return *g_.jig->pg[size_t(i)].p; }
};

TEST_F(DeskPieces, FullRedrawStacksPiecesInTableOrder) {
    jig_disp(g_, nullptr);
    EXPECT_EQ(pixels(*g_.desk.image), composed(g_));
    // The pieces do overlap, so the order is seen.
    int overlaps = 0;
    for (int i = 0; i < g_.jig->pmax; ++i)
        for (int k = i + 1; k < g_.jig->pmax; ++k) overlaps += !rect_and(piece(i).R, piece(k).R).empty();
    EXPECT_GT(overlaps, 3);
}

TEST_F(DeskPieces, RectangleRedrawEqualsTheFullRedrawThere) {
    jig_disp(g_, nullptr);
    const std::vector<uint32_t> full = pixels(*g_.desk.image);
    const Rect around_1 = piece(5).R;
    const Rect cases[] = {
        around_1,                 // one piece and its neighbours
        Rect{40, 30, 260, 200},   // many pieces
        Rect{-20, -20, 30, 40},   // reaching before the desk
        Rect{350, 250, 500, 400}, // reaching past the desk
        Rect{0, 0, 400, 300},     // the whole desk
        Rect{396, 1, 399, 2},     // a sliver
    };
    for (const Rect& r : cases) {
        SCOPED_TRACE(testing::Message() << r.left << "," << r.top << "," << r.right << "," << r.bottom);
        // Spoil the whole desk image; the redraw must put back exactly the inside of r.
        g_.desk.image->pat_blt(0, 0, 400, 300, rgb(255, 0, 255), "test", __LINE__);
        jig_disp(g_, &r);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                const uint32_t want = inside ? full[size_t(y) * 400 + x] : 0xFF00FFu;
                ASSERT_EQ(g_.desk.image->row(y)[x], want) << x << "," << y;
            }
    }
}

TEST_F(DeskPieces, RectangleWithoutPiecesOnlyRestoresTheBackground) {
    for (int i = 0; i < g_.jig->pmax; ++i) piece(i).set_cen(60, 60);
    g_.desk.image->pat_blt(0, 0, 400, 300, rgb(255, 0, 255), "test", __LINE__);
    const Rect r{300, 200, 340, 260};
    jig_disp(g_, &r);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const bool inside = x >= 300 && x < 340 && y >= 200 && y < 260;
            ASSERT_EQ(g_.desk.image->row(y)[x], inside ? 0x285AA0u : 0xFF00FFu) << x << "," << y;
        }
}

TEST_F(DeskPieces, PieceDispClipsAndReportsWhatItDrew) {
    Piece& p = piece(7);
    p.set_cen(100, 100);
    const Rect k{p.R.left + 5, p.R.top + 3, p.R.left + 12, p.R.bottom + 50};
    const Rect drawn = piece_disp(g_, p, &k);
    EXPECT_EQ(drawn, (Rect{p.R.left + 5, p.R.top + 3, p.R.left + 12, p.R.bottom}));
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            uint32_t want = 0x285AA0u;
            if (x >= drawn.left && x < drawn.right && y >= drawn.top && y < drawn.bottom) {
                const uint32_t s = p.rot_pixel(x - p.R.left, y - p.R.top);
                if (s != kWhite) want = s;
            }
            ASSERT_EQ(g_.desk.image->row(y)[x], want) << x << "," << y;
        }
    const Rect apart{0, 0, 10, 10};
    EXPECT_EQ(piece_disp(g_, p, &apart), Rect{});
    EXPECT_EQ(piece_disp(g_, p, nullptr), Rect{});
}

[[noreturn]] void throw_exit(int code) { throw std::runtime_error("exit " + std::to_string(code)); }

TEST_F(DeskPieces, PieceWithoutPictureIsAFatalError) {
    const std::string file = dir_ + "/fatal.txt";
    app_trace().set_file_name(file);
    glapi_set_exit(throw_exit);
    piece(3).drop_rot();
    EXPECT_THROW(piece_disp(g_, piece(3), nullptr), std::runtime_error);
    glapi_set_exit(nullptr);
    app_trace().set_enabled(false);
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("PIECE"), std::string::npos);
    EXPECT_NE(text.find("Piece::disp pointer of rot is NULL"), std::string::npos);
}

TEST_F(DeskPieces, RedrawDuringCuttingDrawsThePiecesCutSoFar) {
    new_puzzle(240, 180);
    for (int i = 0; i < 6; ++i) g_.jig->cut_next();
    render_background(g_, false);
    jig_disp(g_, nullptr);
    // Only the six cut pieces are on the desk.
    std::vector<uint32_t> want = pixels(*g_.desk.back);
    for (int i = 0; i < 6; ++i) {
        const Piece& p = piece(i);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const int dx = p.R.left + x, dy = p.R.top + y;
                if (dx >= 0 && dy >= 0 && dx < 400 && dy < 300 && p.rot_pixel(x, y) != kWhite)
                    want[size_t(dy) * 400 + dx] = p.rot_pixel(x, y);
            }
    }
    EXPECT_EQ(pixels(*g_.desk.image), want);
}

// ---- the desk beneath the held piece ----

TEST_F(DeskPieces, DragKeepsTheDeskEqualToAFullRedraw) {
    jig_disp(g_, nullptr);
    Jig& j = *g_.jig;
    const int top = j.pmax - 1;

    // Picking up piece 4: it goes to the top, the desk under it is rebuilt without it and saved,
    // and the piece is drawn over it. The desk looks as if the table had been redrawn.
    std::rotate(j.pg.begin() + 4, j.pg.begin() + 5, j.pg.begin() + top + 1);
    Piece& held = piece(top);
    held.set_cen(120, 90);
    held.cur = held.cen;
    {
        const Rect r = held.R;
        erase_under(g_.desk, r);
        for (int i = 0; i < top; ++i) piece_disp(g_, piece(i), &r);
        save_under(g_);
        piece_disp(g_, held, nullptr);
    }
    ASSERT_TRUE(under(g_));
    EXPECT_EQ(under(g_)->width(), held.width);
    EXPECT_EQ(under(g_)->height(), held.height);
    EXPECT_EQ(pixels(*g_.desk.image), composed(g_));

    // Drag steps: small moves, a jump past the desk's top-left, past its bottom-right, and a
    // turn that changes the piece's size.
    struct Step {
        Point to;
        bool turn;
    };
    const Step steps[] = {{{125, 92}, false}, {{140, 60}, false}, {{-5, -8}, false},
                          {{397, 296}, false}, {{200, 150}, true}, {{210, 140}, true}, {{205, 150}, false}};
    for (const Step& st : steps) {
        SCOPED_TRACE(testing::Message() << "to " << st.to.x << "," << st.to.y);
        const Rect old = held.R;
        if (st.turn)
            held.drag_turn(st.to, true);
        else
            held.move(st.to);
        restore_under(g_, old);
        save_under(g_);
        piece_disp(g_, held, nullptr);
        ASSERT_EQ(under(g_)->width(), held.width);
        ASSERT_EQ(pixels(*g_.desk.image), composed(g_));
    }

    // Putting the saved desk back removes the piece without a trace.
    restore_under(g_, held.R);
    held.set_cen(-1000, -1000);  // off the desk for the comparison
    EXPECT_EQ(pixels(*g_.desk.image), composed(g_));
}

TEST_F(DeskPieces, SaveAndRestoreUnderRoundTrip) {
    jig_disp(g_, nullptr);
    Jig& j = *g_.jig;
    Piece& held = piece(j.pmax - 1);
    for (Point at : {Point{150, 120}, Point{2, 2}, Point{399, 299}, Point{-40, 150}}) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        held.set_cen(at.x, at.y);
        const std::vector<uint32_t> desk = pixels(*g_.desk.image);
        save_under(g_);
        // Scribble where the piece lies: restoring must bring back the desk exactly.
        g_.desk.image->pat_blt(held.R.left, held.R.top, held.width, held.height, rgb(1, 2, 3), "test", __LINE__);
        piece_disp(g_, held, nullptr);
        restore_under(g_, held.R);
        EXPECT_EQ(pixels(*g_.desk.image), desk);
    }
    // Without a puzzle or a saved copy nothing happens.
    end_hold(g_);
    EXPECT_FALSE(under(g_));
    const std::vector<uint32_t> desk = pixels(*g_.desk.image);
    restore_under(g_, held.R);
    EXPECT_EQ(pixels(*g_.desk.image), desk);
    g_.jig.reset();
    save_under(g_);
    restore_under(g_, Rect{0, 0, 50, 50});
    EXPECT_EQ(pixels(*g_.desk.image), desk);
}

// The pointer's hold and the session belong to the game, not to the puzzle: letting go drops
// the desk kept beneath the held piece; a picture that fails to load, or a puzzle built but not
// yet in play, leaves the game in play as it was; the puzzle that replaces it takes its grid into
// the session, forgets the selection and the hold, and starts the space key's tour afresh.
TEST_F(DeskPieces, HoldAndSessionAcrossANewPuzzle) {
    jig_disp(g_, nullptr);
    g_.board.holding = 1;
    save_under(g_);
    EXPECT_TRUE(under(g_));
    end_hold(g_);
    EXPECT_FALSE(under(g_));
    EXPECT_EQ(g_.board.holding, 0);

    g_.session.sv_piece_num = -5;
    g_.session.sv_stretch_sz = -6;
    g_.session.selected = 5;
    g_.board.holding = 1;
    g_.board.both_buttons = 1;
    g_.board.tour_reset = false;
    EXPECT_EQ(build_puzzle(g_, dir_ + "/missing.bmp"), nullptr);
    s_.piece_num = 12;
    const std::string pic = picture(160, 120, "next.bmp");
    std::unique_ptr<Jig> next = build_puzzle(g_, pic);
    ASSERT_TRUE(next);
    EXPECT_EQ(g_.session.sv_piece_num, -5);  // nothing of a puzzle was recorded
    EXPECT_EQ(g_.session.sv_stretch_sz, -6);
    EXPECT_EQ(g_.session.selected, 5);
    EXPECT_EQ(g_.board.holding, 1);
    EXPECT_FALSE(g_.board.tour_reset);

    replace_puzzle(g_, std::move(next), pic);
    EXPECT_EQ(g_.session.sv_piece_num, 12);
    EXPECT_EQ(g_.session.sv_stretch_sz, 0);
    EXPECT_EQ(g_.session.selected, -1);
    EXPECT_EQ(g_.board.holding, 0);
    EXPECT_EQ(g_.board.both_buttons, 0);
    EXPECT_TRUE(g_.board.tour_reset);
}

// ---- painting the board ----

using DeskPaintPlan = DeskGame;

TEST_F(DeskPaintPlan, CopiesTheDeskAndFillsWhatLiesBeyondIt) {
    s_.desk_w = 800;
    s_.desk_h = 600;
    init_window(g_, 1920, 1080);
    struct Case {
        Point view, drag;
        Rect invalid;
        Rect src;
        Point dst;
        std::vector<Rect> outside;
    };
    const Case cases[] = {
        // Inside the desk: a plain copy from view + drag.
        {{100, 50}, {0, 0}, {0, 0, 640, 480}, {100, 50, 740, 530}, {0, 0}, {}},
        {{100, 50}, {-30, 20}, {10, 20, 110, 70}, {80, 90, 180, 140}, {10, 20}, {}},
        // The window reaches past the desk's right and bottom edges.
        {{300, 200}, {0, 0}, {0, 0, 640, 480}, {300, 200, 800, 600}, {0, 0},
         {{0, 400, 640, 480}, {500, 0, 640, 400}}},
        // Dragged past the top-left corner.
        {{0, 0}, {-10, -5}, {0, 0, 100, 100}, {0, 0, 90, 95}, {10, 5},
         {{0, 0, 100, 5}, {0, 5, 10, 100}}},
        // A desk smaller than the window on every side.
        {{-20, -10}, {0, 0}, {0, 0, 900, 700}, {0, 0, 800, 600}, {20, 10},
         {{0, 0, 900, 10}, {0, 610, 900, 700}, {0, 10, 20, 610}, {820, 10, 900, 610}}},
        // Nothing of the desk in view.
        {{900, 0}, {0, 0}, {0, 0, 50, 50}, {}, {0, 0}, {{0, 0, 50, 50}}},
        {{-2000000000, 2000000000}, {-2000000000, 2000000000}, {0, 0, 50, 50}, {}, {0, 0}, {{0, 0, 50, 50}}},
        // Nothing to paint.
        {{0, 0}, {0, 0}, {5, 5, 5, 9}, {}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.view.x << "," << c.view.y << " drag " << c.drag.x << "," << c.drag.y);
        g_.desk.view = c.view;
        g_.desk.drag = c.drag;
        const DeskPaint plan = desk_paint_plan(g_, c.invalid);
        EXPECT_EQ(plan.src, c.src);
        if (!c.src.empty()) {
            EXPECT_EQ(plan.dst, c.dst);
        }
        EXPECT_EQ(plan.fill, s_.back_color);
        ASSERT_EQ(plan.n_outside, int(c.outside.size()));
        for (int i = 0; i < plan.n_outside; ++i) EXPECT_EQ(plan.outside[i], c.outside[size_t(i)]) << i;

        // The copied part and the filled parts cover the invalid rectangle once each.
        const Rect& v = c.invalid;
        if (v.width() <= 0 || v.height() <= 0) continue;
        std::vector<int> hits(size_t(v.width()) * size_t(v.height()), 0);
        auto mark = [&](const Rect& r) {
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) ++hits[size_t(y - v.top) * v.width() + (x - v.left)];
        };
        if (!plan.src.empty())
            mark(Rect{plan.dst.x, plan.dst.y, plan.dst.x + plan.src.width(), plan.dst.y + plan.src.height()});
        for (int i = 0; i < plan.n_outside; ++i) mark(plan.outside[i]);
        EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), ptrdiff_t(hits.size()));
    }
}

}  // namespace
