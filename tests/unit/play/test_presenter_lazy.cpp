// Presenter mode renders a piece only when it is first needed: the cut leaves the pieces out of
// view without a picture, and whatever reaches such a piece (the hit test, a redraw after
// scrolling, a turn, a flip, a join, an export, a tray) gets the picture the desk-image mode
// has had from the cut on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/host.h"
#include "base/messages.h"
#include "board_play.h"
#include "graphics/bitmap.h"
#include "graphics/ddbase.h"
#include "play/board.h"
#include "play/game.h"
#include "play/joining.h"
#include "play/session.h"
#include "play/tray.h"
#include "play/turning.h"
#include "play/zoom.h"
#include "presentation/desk.h"
#include "presentation/presenter_renderer.h"

namespace fs = std::filesystem;

namespace {

struct NoTrays : TrayWindows {
    int tray_at(Point) const override { return 0; }
    void post_put(int, int32_t, Point) override {}
    void close_all() override {}
};

// A 400 x 300 picture with detail everywhere: 20 pieces of 80 x 75.
struct Picture {
    std::string dir, file;
    Picture() {
        char tmpl[] = "/tmp/pelto-lazy-XXXXXX";
        dir = mkdtemp(tmpl);
        file = dir + "/pic.bmp";
        save_detailed_picture(file, 7);
    }
    ~Picture() { fs::remove_all(dir); }
};

// A game on a board of 400 x 330 with the pieces arranged in rows, at the picture's own size:
// the rows go on below and right of the board, out of view.
struct Play : BoardPlay {
    Play(const std::string& picture, int ddraw, bool turned, int zoom = 100)
        : BoardPlay(picture, ddraw, Rect{0, 0, 400, 330}, [&](Settings& s) {
              s.sort_rows = 1;
              s.rotation = turned ? 236 : 235;
              s.flip = turned ? 1 : 0;
              s.back_type = 243;
              s.zoom = zoom;
          }) {}
    bool shown(const Piece& p) const { return !rect_and(g->desk.to_client(p.R), win.client).empty(); }

    // Scrolls the desk with the right button until desk point d lies in the middle of the board.
    void scroll_to(Point d) {
        const Point want{d.x - 200, d.y - 165};
        uint32_t t = 9000;
        while (g->desk.view != want) {
            const Point v = g->desk.view;
            const int dx = std::clamp(want.x - v.x, -150, 150), dy = std::clamp(want.y - v.y, -150, 150);
            board_button_down(*g, Button::right, PointerEvent{Point{200, 165}, t, MK_RBUTTON});
            board_mouse_move(*g, PointerEvent{Point{200 - dx, 165 - dy}, t + 50, MK_RBUTTON});
            board_button_up(*g, Button::right, PointerEvent{Point{200 - dx, 165 - dy}, t + 100, 0});
            t += 1000;
            if (g->desk.view == v) break;  // the desk's edge
        }
    }
    // Entry i goes to the top of the table and is held, as after a press on it.
    void hold(int i) {
        std::rotate(jig().pg.begin() + i, jig().pg.begin() + i + 1, jig().pg.begin() + jig().pmax);
        g->board.holding = 1;
    }
};

// Whether entry i's picture in the presenter's slot is the desk-image game's picture of it.
bool slot_is(Play& dd, Play& gdi, int i) {
    const PieceEntry& e = dd.jig().pg[size_t(i)];
    const DDImage* img = presenter(*dd.g)->image(e.pno);
    const Piece& want = *gdi.jig().pg[size_t(i)].p;
    if (!img || img->w != want.width || img->h != want.height) return false;
    for (int y = 0; y < img->h; ++y)
        for (int x = 0; x < img->w; ++x)
            if (img->at(x, y) != want.rot_pixel(x, y)) return false;
    return true;
}

// The board at view as the desk-image game's pieces make it: the background colour, every piece's
// picture over it in stacking order.
std::vector<uint32_t> composed(Play& gdi, Point view) {
    const Rect c = gdi.win.client;
    std::vector<uint32_t> out(size_t(c.width()) * size_t(c.height()), colorref_to_pixel(gdi.s.back_color));
    for (int i = 0; i < gdi.jig().pmax; ++i) {
        const PieceEntry& e = gdi.jig().pg[size_t(i)];
        if (e.in_tray) continue;
        const Piece& p = *e.p;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) {
                const uint32_t px = p.rot_pixel(x + view.x - p.R.left, y + view.y - p.R.top);
                if (px != 0xFFFFFFu && px != ~uint32_t(0)) out[size_t(y) * size_t(c.width()) + size_t(x)] = px;
            }
    }
    return out;
}

size_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

// The first entry that is out of view and has no picture yet.
int unrendered(Play& dd) {
    for (int i = 0; i < dd.jig().pmax; ++i) {
        const PieceEntry& e = dd.jig().pg[size_t(i)];
        if (!dd.shown(*e.p) && !presenter(*dd.g)->image(e.pno) && !e.p->rot) return i;
    }
    return -1;
}

class LazyPresenter : public SilentHostTest {
protected:
    Picture picture_;
};

TEST_F(LazyPresenter, OnlyThePiecesInViewAreRenderedAtTheStart) {
    for (bool turned : {true, false}) {
        SCOPED_TRACE(turned ? "turned and flipped" : "upright");
        Play dd(picture_.file, 1, turned);
        Play gdi(picture_.file, 0, turned);
        ASSERT_TRUE(dd.g->in_play());
        ASSERT_NE(presenter(*dd.g), nullptr);
        int in_view = 0, out_of_view = 0;
        for (int i = 0; i < dd.jig().pmax; ++i) {
            const Piece& p = *dd.jig().pg[size_t(i)].p;
            const Piece& want = *gdi.jig().pg[size_t(i)].p;
            // Placed as the rendering places it.
            EXPECT_EQ(p.R, want.R) << i;
            EXPECT_EQ(p.width, want.width) << i;
            EXPECT_EQ(p.height, want.height) << i;
            EXPECT_EQ(p.rot, nullptr) << i;
            const bool seen = dd.shown(p);
            (seen ? in_view : out_of_view)++;
            EXPECT_EQ(presenter(*dd.g)->image(dd.jig().pg[size_t(i)].pno) != nullptr, seen) << i;
            if (seen) {
                EXPECT_TRUE(slot_is(dd, gdi, i)) << i;
            }
        }
        EXPECT_GT(in_view, 0);
        EXPECT_GT(out_of_view, 0);
        EXPECT_EQ(differing(dd.visible(), gdi.visible()), 0u);
    }
}

TEST_F(LazyPresenter, APieceOutOfViewIsAtHandAsARenderedOneWouldBe) {
    struct Case {
        const char* name;
        bool turned;
        // Acts on entry i of one game; the other game gets the same. Returns the entry to look
        // at afterwards.
        std::function<int(Play&, int)> act;
    };
    const Case cases[] = {
        {"scrolled into view", true, [](Play&, int i) { return i; }},
        {"turned", true, [](Play& p, int i) {
             p.hold(i);
             kaiten(*p.g, 1, Point{});
             return p.jig().pmax - 1;
         }},
        {"flipped", true, [](Play& p, int i) {
             p.hold(i);
             hanten(*p.g, Point{});
             return p.jig().pmax - 1;
         }},
        {"joined to its neighbour", false, [](Play& p, int i) {
             Jig& j = p.jig();
             const int pno = j.pg[size_t(i)].pno;
             const int other = pno % j.w_num == j.w_num - 1 ? pno - 1 : pno + 1;
             p.hold(i);
             int t = 0;
             while (j.pg[size_t(t)].pno != other) ++t;
             PieceEntry& held = j.pg[size_t(j.pmax - 1)];
             const RefPoint rt = reference_point(j.pg[size_t(t)]), rh = reference_point(held);
             held.p->set_cen(held.p->cen.x + int32_t(rt.x - rh.x), held.p->cen.y + int32_t(rt.y - rh.y));
             selectend(*p.g, Point{});
             EXPECT_EQ(j.pmax, 19);
             for (int k = 0; k < j.pmax; ++k)
                 if (j.pg[size_t(k)].joined) return k;
             return -1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play dd(picture_.file, 1, c.turned);
        Play gdi(picture_.file, 0, c.turned);
        // Redrawn as a large puzzle is, hidden pieces left out.
        static_cast<PresenterRenderer&>(renderer(*dd.g)).cull_pixels = 0;
        const int i = unrendered(dd);
        ASSERT_GE(i, 0);
        const int k = c.act(dd, i);
        ASSERT_EQ(c.act(gdi, i), k);
        ASSERT_GE(k, 0);
        dd.g->board.holding = 0;
        const Point at = dd.jig().pg[size_t(k)].p->cen;
        ASSERT_EQ(at, gdi.jig().pg[size_t(k)].p->cen);
        dd.scroll_to(at);
        EXPECT_TRUE(dd.shown(*dd.jig().pg[size_t(k)].p));
        EXPECT_TRUE(slot_is(dd, gdi, k));
        EXPECT_EQ(differing(dd.visible(), composed(gdi, dd.g->desk.view)), 0u);
    }
}

TEST_F(LazyPresenter, APieceOutOfViewIsHitExportedAndPutInATray) {
    Play dd(picture_.file, 1, true);
    Play gdi(picture_.file, 0, true);
    const int i = unrendered(dd);
    ASSERT_GE(i, 0);
    const PieceEntry& e = dd.jig().pg[size_t(i)];
    const Piece& want = *gdi.jig().pg[size_t(i)].p;

    // A point on its picture, found in the desk-image game, hits it.
    Point d{};
    for (int y = want.R.top + 1; y < want.R.bottom && !want.hit(d); ++y)
        for (int x = want.R.left + 1; x < want.R.right && !want.hit(d); ++x) d = Point{x, y};
    ASSERT_TRUE(want.hit(d));
    EXPECT_TRUE(renderer(*dd.g).piece_hit(*dd.g, e, d));
    EXPECT_TRUE(slot_is(dd, gdi, i));

    // Exported, another one that was out of view has the same file as in desk-image mode.
    const int j = unrendered(dd);
    ASSERT_GE(j, 0);
    const std::string file = picture_.dir + "/piece.bmp";
    ASSERT_TRUE(piece_export(*dd.g, j, file));
    BitMap loaded(0, 1, 1, "test", __LINE__);
    std::string name = file;
    ASSERT_EQ(loaded.load(name, "test", __LINE__), 1);
    const auto whole = gdi.jig().pg[size_t(j)].p->whole_rot();
    ASSERT_EQ(loaded.width(), whole->width());
    ASSERT_EQ(loaded.height(), whole->height());
    for (int y = 0; y < whole->height(); ++y)
        for (int x = 0; x < whole->width(); ++x) ASSERT_EQ(loaded.row(y)[x] & 0xFFFFFFu, whole->row(y)[x] & 0xFFFFFFu);

    // Held and put in a tray, the tray finds its picture in the slot.
    NoTrays trays;
    dd.g->trays = &trays;
    const int k = unrendered(dd);
    ASSERT_GE(k, 0);
    const int kpno = dd.jig().pg[size_t(k)].pno;
    dd.hold(k);
    gdi.hold(k);
    ASSERT_TRUE(tray_take_held(*dd.g, Point{10, 10}));
    EXPECT_NE(presenter(*dd.g)->image(kpno), nullptr);
    EXPECT_TRUE(slot_is(dd, gdi, dd.jig().pmax - 1));
    dd.g->trays = nullptr;

    // The screen's export composes every piece, those never shown included.
    ASSERT_GE(unrendered(dd), 0);
    gdi.jig().pg[size_t(gdi.jig().pmax - 1)].in_tray = 1;
    jig_disp_all(*dd.g);
    jig_disp_all(*gdi.g);
    const BitMap& a = *dd.g->desk.image;
    const BitMap& b = *gdi.g->desk.image;
    size_t diff = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) diff += a.row(y)[x] != b.row(y)[x];
    EXPECT_EQ(diff, 0u);
}

// Pieces wholly under others keep only their shapes; moved out from under, they show again.
TEST_F(LazyPresenter, AHiddenPieceLetsItsPictureGoAndShowsAgainWhenUncovered) {
    // The pieces come to the heap with the pictures of their cut, or never rendered (a resume).
    for (bool rendered : {true, false}) {
        SCOPED_TRACE(rendered ? "rendered" : "never rendered");
        Play dd(picture_.file, 1, false);
        Play gdi(picture_.file, 0, false);
        // Every piece on one heap in the middle of the board; this small puzzle is culled as a
        // large one would be.
        static_cast<PresenterRenderer&>(renderer(*dd.g)).cull_pixels = 0;
        for (Play* p : {&dd, &gdi})
            for (int i = 0; i < p->jig().pmax; ++i) p->jig().pg[size_t(i)].p->set_cen(200, 165);
        if (!rendered)
            for (int i = 0; i < dd.jig().pmax; ++i) presenter(*dd.g)->free_img(dd.jig().pg[size_t(i)].pno);
        jig_dd_disp(*dd.g, nullptr);
        int hidden = 0;
        for (int i = 0; i < dd.jig().pmax; ++i) {
            const int pno = dd.jig().pg[size_t(i)].pno;
            if (presenter(*dd.g)->image(pno)) {
                EXPECT_TRUE(slot_is(dd, gdi, i)) << i;
            } else {
                ++hidden;
            }
        }
        EXPECT_GT(hidden, 0);
        EXPECT_NE(presenter(*dd.g)->image(dd.jig().pg[size_t(dd.jig().pmax - 1)].pno), nullptr);
        EXPECT_EQ(differing(dd.visible(), composed(gdi, dd.g->desk.view)), 0u);
        // Spread out again, every piece shows: redrawn in part and then as a whole.
        for (Play* p : {&dd, &gdi})
            for (int i = 0; i < p->jig().pmax; ++i)
                p->jig().pg[size_t(i)].p->set_cen(40 + 80 * (i % 5), 40 + 70 * (i / 5));
        const Rect part{0, 0, 200, 330};
        jig_dd_disp(*dd.g, &part);
        jig_dd_disp(*dd.g, nullptr);
        for (int i = 0; i < dd.jig().pmax; ++i) {
            if (!dd.shown(*dd.jig().pg[size_t(i)].p)) continue;
            EXPECT_TRUE(slot_is(dd, gdi, i)) << i;
        }
        EXPECT_EQ(differing(dd.visible(), composed(gdi, dd.g->desk.view)), 0u);
    }
}

// At a zoom the hidden pieces are left out as well, and the board shows what it shows when every
// piece is drawn: after the pieces are heaped (the buried ones keep only their shapes), after the
// zoom changes over the heap (a buried piece is judged by where its shape reaches), and after the
// heap is spread again.
TEST_F(LazyPresenter, AtAZoomTheBoardShowsTheSameWithHiddenPiecesLeftOut) {
    struct Case { int from, to; };
    for (const Case c : {Case{50, 33}, Case{50, 67}, Case{67, 150}, Case{100, 200}, Case{200, 25}}) {
        SCOPED_TRACE(testing::Message() << c.from << " % to " << c.to << " %");
        Play culled(picture_.file, 1, true, c.from);
        Play all(picture_.file, 1, true, c.from);
        ASSERT_EQ(culled.g->desk.zoom.percent, c.from);
        static_cast<PresenterRenderer&>(renderer(*culled.g)).cull_pixels = 0;
        for (Play* p : {&culled, &all})
            for (int i = 0; i < p->jig().pmax; ++i) p->jig().pg[size_t(i)].p->set_cen(300, 250);
        jig_dd_disp(*culled.g, nullptr);
        jig_dd_disp(*all.g, nullptr);
        int hidden = 0;
        for (int i = 0; i < culled.jig().pmax; ++i) hidden += !presenter(*culled.g)->image(culled.jig().pg[size_t(i)].pno);
        EXPECT_GT(hidden, 0);
        EXPECT_EQ(differing(culled.visible(), all.visible()), 0u);
        for (Play* p : {&culled, &all}) set_board_zoom(*p->g, c.to, Point{37, 29});
        EXPECT_EQ(differing(culled.visible(), all.visible()), 0u) << "after the zoom changed";
        for (Play* p : {&culled, &all}) {
            for (int i = 0; i < p->jig().pmax; ++i)
                p->jig().pg[size_t(i)].p->set_cen(60 + 160 * (i % 5), 60 + 140 * (i / 5));
            const Rect part{0, 0, 300, 600};
            jig_dd_disp(*p->g, &part);
        }
        EXPECT_EQ(differing(culled.visible(), all.visible()), 0u);
        jig_dd_disp(*culled.g, nullptr);
        jig_dd_disp(*all.g, nullptr);
        EXPECT_EQ(differing(culled.visible(), all.visible()), 0u);
    }
}

// A resumed game in presenter mode renders only what the restored view shows.
TEST_F(LazyPresenter, AResumeRendersOnlyThePiecesInView) {
    Play dd(picture_.file, 1, true);
    Play gdi(picture_.file, 0, true);
    const std::string file = picture_.dir + "/saved.txt";
    ASSERT_TRUE(save_dt(*gdi.g, file));
    for (Play* p : {&dd, &gdi}) {
        p->g->savegame_file = file;
        resume_game(*p->g, false);
        ASSERT_TRUE(p->g->jig);
    }
    int out_of_view = 0;
    for (int i = 0; i < dd.jig().pmax; ++i) {
        const Piece& p = *dd.jig().pg[size_t(i)].p;
        EXPECT_EQ(p.R, gdi.jig().pg[size_t(i)].p->R) << i;
        const bool has = presenter(*dd.g)->image(dd.jig().pg[size_t(i)].pno) != nullptr;
        if (!dd.shown(p)) {
            EXPECT_FALSE(has) << i;
            ++out_of_view;
        }
        if (has) {
            EXPECT_TRUE(slot_is(dd, gdi, i)) << i;
        }
    }
    EXPECT_GT(out_of_view, 0);
    EXPECT_EQ(differing(dd.visible(), gdi.visible()), 0u);
}

}  // namespace
