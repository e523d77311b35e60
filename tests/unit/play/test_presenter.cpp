// Presenter mode in the game: pieces live in image slots, the hit test reads the slots, and the
// board shows the same picture as in desk-image mode through a whole game's worth of moves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board_play.h"
#include "graphics/bitmap.h"
#include "graphics/ddbase.h"
#include "play/board.h"
#include "play/game.h"
#include "play/joining.h"
#include "base/messages.h"
#include "play/session.h"
#include "presentation/background.h"
#include "presentation/desk.h"
#include "presentation/presenter_renderer.h"
#include "base/host.h"

namespace fs = std::filesystem;

namespace {

// A 400 x 300 picture with detail everywhere (20 pieces of 80 x 75) and a 37 x 23 tile.
struct Files {
    std::string dir, picture, tile;
    Files() {
        char tmpl[] = "/tmp/pelto-presenter-XXXXXX";
        dir = mkdtemp(tmpl);
        picture = dir + "/pic.bmp";
        tile = dir + "/tile.bmp";
        save_detailed_picture(picture, 5);
        BitMap t(0, 37, 23, "test", __LINE__);
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) t.row(y)[x] = 0x203040u + uint32_t(x * 3) * 0x10000u + uint32_t(y * 5);
        EXPECT_TRUE(bmpsave(tile, t, 0, 0, 0, 0));
    }
    ~Files() { fs::remove_all(dir); }
};

// One game on a fake board of 800 x 600, desk 1600 x 1200, cut to the end.
struct Play : BoardPlay {
    Play(const Files& f, int ddraw, int back_type, int kaiten = 236, int hanten = 1, int zoom = 100)
        : BoardPlay(f.picture, ddraw, Rect{0, 0, 800, 600}, [&](Settings& s) {
              s.rotation = kaiten;
              s.flip = hanten;
              s.back_type = back_type;
              s.back_img = f.tile;
              s.zoom = zoom;
          }) {}
    void run_posted() { win.run_posted(*g); }
};

// A client point that shows the top piece's picture (not white) and no piece above it, found
// in desk-image mode where every piece still has its rendered picture; at a zoom, one whose desk
// point is the one a client point shows.
Point grab_point(Play& p, int entry) {
    Jig& j = p.jig();
    const Piece& pc = *j.pg[size_t(entry)].p;
    const Desk& desk = p.g->desk;
    for (int dy = 0; dy < pc.height / 2; ++dy)
        for (int dx = 0; dx < pc.width / 2; ++dx) {
            const Point d{pc.cen.x + dx, pc.cen.y + dy};
            if (desk.to_desk(desk.zoom.to_window(d, desk.shift())) != d) continue;
            if (!pc.hit(d)) continue;
            bool covered = false;
            for (int k = entry + 1; k < j.pmax; ++k)
                if (j.pg[size_t(k)].p->hit(d)) covered = true;
            if (!covered) return desk.zoom.to_window(d, desk.shift());
        }
    ADD_FAILURE() << "no grab point on entry " << entry;
    return Point{};
}

size_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

class Presenter : public SilentHostTest {
protected:
    Files files_;
};

TEST_F(Presenter, PiecesLiveInTheirSlotsAndTheHitTestReadsThem) {
    Play p(files_, 1, 243);
    ASSERT_TRUE(p.g->in_play());
    Jig& j = p.jig();
    ASSERT_NE(presenter(*p.g), nullptr);
    EXPECT_EQ(presenter(*p.g)->capacity(), 20);
    EXPECT_EQ(presenter(*p.g)->shared(), 20);
    EXPECT_EQ(presenter(*p.g)->back()->width(), 1600);  // the screen size given to the board
    for (int i = 0; i < j.pmax; ++i) {
        const PieceEntry& e = j.pg[size_t(i)];
        EXPECT_EQ(e.p->rot, nullptr) << i;  // dropped after the upload
        EXPECT_EQ(presenter(*p.g)->width(e.pno), e.p->width) << i;
        EXPECT_EQ(presenter(*p.g)->height(e.pno), e.p->height) << i;
    }

    // The same layout in desk-image mode gives a point on the top piece's picture; the slot
    // answers the hit test there, and the press picks that piece up.
    Play gdi(files_, 0, 243);
    const int top = gdi.jig().pmax - 1;
    const Point c = grab_point(gdi, top);
    const PieceEntry& e = j.pg[size_t(top)];
    const Point d{c.x + p.g->desk.view.x, c.y + p.g->desk.view.y};
    EXPECT_EQ(dd_hit(*p.g, e, d), 1);
    EXPECT_EQ(e.p->hit(d), 0);  // the piece itself no longer holds a picture to hit
    // A corner of the piece's rectangle is see-through, and its border is not inside.
    EXPECT_EQ(dd_hit(*p.g, e, Point{e.p->R.left + 1, e.p->R.top + 1}), 0);
    EXPECT_EQ(dd_hit(*p.g, e, Point{e.p->R.left, d.y}), 0);
    EXPECT_EQ(dd_hit(*p.g, e, Point{d.x, e.p->R.bottom}), 0);

    const int pno = e.pno;
    p.press(Button::left, c, 1000, MK_LBUTTON);
    EXPECT_EQ(p.g->board.holding, 1);
    EXPECT_EQ(j.pg[size_t(j.pmax - 1)].pno, pno);
    p.release(Button::left, c, 1500);
    EXPECT_EQ(p.g->board.holding, 0);
}

TEST_F(Presenter, BothModesShowTheSamePictureThroughAGame) {
    for (int back_type : {243, 244}) {
        SCOPED_TRACE(back_type == 243 ? "single colour" : "tiled picture");
        Play dd(files_, 1, back_type);
        Play gdi(files_, 0, back_type);
        ASSERT_NE(presenter(*dd.g), nullptr);
        ASSERT_EQ(presenter(*gdi.g), nullptr);
        // The two must be compared on the same board; the first step shows pieces at all.
        // Each step must change the game (so the comparison covers something) and leave both
        // games in the same state.
        auto state = [](Play& p) {
            std::string out = std::to_string(p.g->desk.view.x + p.g->desk.drag.x) + "," +
                              std::to_string(p.g->desk.view.y + p.g->desk.drag.y);
            for (int i = 0; i < p.jig().pmax; ++i) {
                const Piece& pc = *p.jig().pg[size_t(i)].p;
                out += " " + std::to_string(pc.cen.x) + "," + std::to_string(pc.cen.y) + "," +
                       std::to_string(pc.ang) + "," + std::to_string(pc.rev_flg);
            }
            return out;
        };
        std::string last = state(dd);
        auto same = [&](const char* step) {
            SCOPED_TRACE(step);
            const auto a = dd.visible(), b = gdi.visible();
            EXPECT_EQ(differing(a, b), 0u);
            EXPECT_EQ(state(dd), state(gdi));
            EXPECT_NE(state(dd), last);
            last = state(dd);
        };
        EXPECT_EQ(differing(dd.visible(), gdi.visible()), 0u) << "cut";
        const std::vector<uint32_t> after_cut = dd.visible();

        auto both = [&](auto&& f) {
            f(dd);
            f(gdi);
        };
        const Point grab = grab_point(gdi, gdi.jig().pmax - 1);
        // Drag the top piece across the board, edge scrolling at the right edge included.
        both([&](Play& p) {
            p.press(Button::left, grab, 1000, MK_LBUTTON);
            for (int k = 1; k <= 6; ++k) p.move(Point{grab.x + 60 * k, grab.y + 20 * k}, 1000 + 50 * k, MK_LBUTTON);
            p.move(Point{795, grab.y + 120}, 1400, MK_LBUTTON);
            p.release(Button::left, Point{795, grab.y + 120}, 1500);
        });
        same("piece dragged");
        EXPECT_NE(differing(dd.visible(), after_cut), 0u);

        // A short left click turns the piece under the pointer a quarter turn.
        const Point turn = grab_point(gdi, gdi.jig().pmax - 2);
        both([&](Play& p) {
            p.press(Button::left, turn, 3000, MK_LBUTTON);
            p.release(Button::left, turn, 3050);
        });
        same("quarter turn");
        // Both buttons: a flip.
        const Point flip = grab_point(gdi, gdi.jig().pmax - 1);
        both([&](Play& p) {
            p.press(Button::left, flip, 4000, MK_LBUTTON);
            p.press(Button::right, flip, 4010, MK_LBUTTON | MK_RBUTTON);
            p.release(Button::left, flip, 4040, MK_RBUTTON);
            p.release(Button::right, flip, 4060);
        });
        same("flip");

        // Drag the desk with the right button, then let go.
        both([&](Play& p) {
            p.press(Button::right, Point{700, 560}, 5000, MK_RBUTTON);
            p.move(Point{650, 530}, 5100, MK_RBUTTON);
        });
        same("desk dragged");
        both([&](Play& p) {
            p.move(Point{600, 500}, 5200, MK_RBUTTON);
            p.release(Button::right, Point{600, 500}, 5300);
        });
        same("desk dropped");

        // A band around everything, then the marked pieces moved together.
        both([&](Play& p) {
            p.press(Button::left, Point{790, 590}, 6000, MK_LBUTTON);
            p.move(Point{2, 2}, 6100, MK_LBUTTON);
            p.release(Button::left, Point{2, 2}, 6200);
            p.press(Button::left, Point{700, 560}, 7000, MK_LBUTTON);
            p.move(Point{690, 550}, 7100, MK_LBUTTON);
            p.move(Point{660, 545}, 7200, MK_LBUTTON);
            p.release(Button::left, Point{660, 545}, 7300);
        });
        same("marked pieces moved");
    }
}

// The window pixels at 50 % whose two by two desk pixels all show the background or all the
// picture of one piece lying on top there, and how many of them differ between the two games.
// Exact equality holds only there: where a piece's outline crosses a window pixel the desk image
// averages the piece with what lies beneath, while the presenter's scaled piece leaves its
// see-through part out (half or more see-through shows what lies beneath, else the piece's own
// colours alone), so outlines differ by design.
struct PureCompare {
    size_t background = 0, piece = 0, differ = 0;
};
PureCompare compare_pure(Play& dd, Play& gdi) {
    const Desk& d = gdi.g->desk;
    EXPECT_EQ(d.zoom.percent, 50);
    const Rect c = gdi.win.client;
    const Rect seen = rect_and(d.to_desk(c), Rect{0, 0, d.desk_w, d.desk_h});
    // The top piece at every desk pixel in view (-1: the background), from the desk-image
    // game, whose pieces keep their pictures.
    std::vector<int> owner(size_t(d.desk_w) * size_t(d.desk_h), -1);
    Jig& j = gdi.jig();
    for (int i = 0; i < j.pmax; ++i) {
        if (j.pg[size_t(i)].in_tray) continue;
        const Piece& p = *j.pg[size_t(i)].p;
        const Rect r = rect_and(p.R, seen);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (p.hit(Point{x, y})) owner[size_t(y) * size_t(d.desk_w) + size_t(x)] = i;
    }
    const std::vector<uint32_t> a = dd.visible(), b = gdi.visible();
    PureCompare out;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const Point o = d.to_desk(Point{x, y});
            if (o.x < 0 || o.y < 0 || o.x + 1 >= d.desk_w || o.y + 1 >= d.desk_h) continue;
            auto at = [&](int dx, int dy) { return owner[size_t(o.y + dy) * size_t(d.desk_w) + size_t(o.x + dx)]; };
            const int k = at(0, 0);
            if (at(1, 0) != k || at(0, 1) != k || at(1, 1) != k) continue;
            (k < 0 ? out.background : out.piece)++;
            const size_t i = size_t(y) * size_t(c.width()) + size_t(x);
            out.differ += a[i] != b[i];
        }
    return out;
}

TEST_F(Presenter, BothModesShowTheSamePictureAt50ExceptOnOutlines) {
    Play dd(files_, 1, 243, 236, 1, 50);
    Play gdi(files_, 0, 243, 236, 1, 50);
    ASSERT_NE(presenter(*dd.g), nullptr);
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        const PureCompare r = compare_pure(dd, gdi);
        EXPECT_GT(r.background, 1000u);
        EXPECT_GT(r.piece, 1000u);
        EXPECT_EQ(r.differ, 0u);
    };
    check("cut");
    auto both = [&](auto&& f) {
        f(dd);
        f(gdi);
    };
    // A drag by an odd number of desk pixels each way moves the piece off the window's pixel
    // grid; a turn renders it anew.
    const Point grab = grab_point(gdi, gdi.jig().pmax - 1);
    both([&](Play& p) {
        p.press(Button::left, grab, 1000, MK_LBUTTON);
        for (int k = 1; k <= 5; ++k) p.move(Point{grab.x + 37 * k, grab.y + 11 * k}, 1000 + 50 * k, MK_LBUTTON);
        p.release(Button::left, Point{grab.x + 185, grab.y + 55}, 1500);
    });
    EXPECT_EQ(dd.jig().pg[size_t(dd.jig().pmax - 1)].p->cen, gdi.jig().pg[size_t(gdi.jig().pmax - 1)].p->cen);
    check("piece dragged");
    const Point turn = grab_point(gdi, gdi.jig().pmax - 2);
    both([&](Play& p) {
        p.press(Button::left, turn, 3000, MK_LBUTTON);
        p.release(Button::left, turn, 3050);
    });
    check("quarter turn");
    // Marked pieces moved together by a band.
    both([&](Play& p) {
        p.press(Button::left, Point{795, 595}, 6000, MK_LBUTTON);
        p.move(Point{2, 2}, 6100, MK_LBUTTON);
        p.release(Button::left, Point{2, 2}, 6200);
        p.press(Button::left, Point{400, 300}, 7000, MK_LBUTTON);
        p.move(Point{393, 297}, 7100, MK_LBUTTON);
        p.release(Button::left, Point{393, 297}, 7300);
    });
    check("marked pieces moved");
}

TEST_F(Presenter, AJoinFreesTheHeldSlotAndShowsTheMergedPiece) {
    // Unturned and face-up, so that two neighbours fit once their reference points meet.
    Play dd(files_, 1, 243, 235, 0);
    Play gdi(files_, 0, 243, 235, 0);
    for (Play* p : {&dd, &gdi}) {
        Jig& j = p->jig();
        // Put a neighbour of the first cell's piece exactly in place beside it and drop it.
        int a = -1, b = -1;
        for (int i = 0; i < j.pmax; ++i) {
            if (j.pg[size_t(i)].pno == 0) a = i;
            if (j.pg[size_t(i)].pno == 1) b = i;
        }
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        // b to the top, held.
        std::rotate(j.pg.begin() + b, j.pg.begin() + b + 1, j.pg.begin() + j.pmax);
        if (a > b) --a;
        PieceEntry& held = j.pg[size_t(j.pmax - 1)];
        const PieceEntry& target = j.pg[size_t(a)];
        p->g->board.holding = 1;
        const RefPoint rt = reference_point(target), rh = reference_point(held);
        held.p->set_cen(held.p->cen.x + int32_t(rt.x - rh.x), held.p->cen.y + int32_t(rt.y - rh.y));
        selectend(*p->g, Point{});
    }
    ASSERT_EQ(gdi.jig().pmax, 19);
    ASSERT_EQ(dd.jig().pmax, 19);
    EXPECT_EQ(presenter(*dd.g)->image(1), nullptr);
    EXPECT_NE(presenter(*dd.g)->image(0), nullptr);
    EXPECT_EQ(differing(dd.visible(), gdi.visible()), 0u);
}

TEST_F(Presenter, APieceInATrayIsNotDrawn) {
    Play p(files_, 1, 243);
    Jig& j = p.jig();
    const std::vector<uint32_t> before = p.visible();
    PieceEntry& e = j.pg[size_t(j.pmax - 1)];
    e.in_tray = 1;
    jig_dd_disp(*p.g, nullptr);
    const std::vector<uint32_t> after = p.visible();
    EXPECT_NE(differing(before, after), 0u);
    // Where it lay, only the background or the pieces beneath it show.
    e.in_tray = 0;
    jig_dd_disp(*p.g, nullptr);
    EXPECT_EQ(differing(before, p.visible()), 0u);
}

TEST_F(Presenter, FullRedrawRendersTheBackgroundOnlyWhenSomethingItShowsChanged) {
    Play p(files_, 1, 244);
    Desk& d = p.g->desk;
    // A mark in the background image survives a full redraw while nothing changed: it was not
    // rendered again.
    d.back->row(590)[790] = 0x00ABCDEFu;
    jig_dd_disp(*p.g, nullptr);
    EXPECT_EQ(presenter(*p.g)->back()->row(590)[790], 0x00ABCDEFu);

    struct Case {
        const char* name;
        std::function<void(Game&)> change;
    };
    const Case cases[] = {
        {"view moved", [](Game& g) { g.desk.view.x += 5; }},
        {"desk dragged", [](Game& g) { g.desk.drag.y = 3; }},
        {"colour changed", [](Game& g) { g.settings.back_color = rgb(1, 2, 3); }},
        {"kind changed", [](Game& g) { g.settings.back_type = 243; }},
        {"backdrop shown", [](Game& g) { g.settings.show_picture = 1; }},
        {"line colour", [](Game& g) { g.line_colour = rgb(0, 0, 255); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.back->row(590)[790] = 0x00ABCDEFu;
        c.change(*p.g);
        jig_dd_disp(*p.g, nullptr);
        EXPECT_NE(presenter(*p.g)->back()->row(590)[790], 0x00ABCDEFu);
    }
    // A single colour without the backdrop does not depend on the view.
    p.g->settings.show_picture = 0;
    jig_dd_disp(*p.g, nullptr);
    d.back->row(590)[790] = 0x00ABCDEFu;
    p.g->desk.view.y += 7;
    jig_dd_disp(*p.g, nullptr);
    EXPECT_EQ(presenter(*p.g)->back()->row(590)[790], 0x00ABCDEFu);
}

TEST_F(Presenter, AResumedGameShowsTheSameInBothModes) {
    // A single colour: a tiled background rendered with the view off the corner is placed
    // differently by the two modes (desk-image mode fixes it to the desk, the presenter to the
    // window), as the background routines intend.
    Play dd(files_, 1, 243);
    Play gdi(files_, 0, 243);
    // Something moved and the view off the corner, then saved from one game and resumed in both.
    const Point grab = grab_point(gdi, gdi.jig().pmax - 1);
    for (Play* p : {&dd, &gdi}) {
        p->press(Button::left, grab, 1000, MK_LBUTTON);
        p->move(Point{grab.x + 150, grab.y + 90}, 1100, MK_LBUTTON);
        p->release(Button::left, Point{grab.x + 150, grab.y + 90}, 1500);
        p->g->desk.view = Point{40, 30};
    }
    const std::string file = files_.dir + "/saved.txt";
    ASSERT_TRUE(save_dt(*gdi.g, file));
    for (Play* p : {&dd, &gdi}) {
        p->g->savegame_file = file;
        resume_game(*p->g, false);
        ASSERT_TRUE(p->g->jig);
        ASSERT_EQ(p->jig().pmax, 20);
    }
    ASSERT_NE(presenter(*dd.g), nullptr);
    EXPECT_EQ(dd.g->desk.view, (Point{40, 30}));
    for (int i = 0; i < dd.jig().pmax; ++i) EXPECT_EQ(dd.jig().pg[size_t(i)].p->rot, nullptr) << i;
    EXPECT_EQ(differing(dd.visible(), gdi.visible()), 0u);
}

TEST_F(Presenter, DeskImageModeMakesNoPresenter) {
    Play p(files_, 0, 243);
    EXPECT_EQ(presenter(*p.g), nullptr);
    for (int i = 0; i < p.jig().pmax; ++i) EXPECT_NE(p.jig().pg[size_t(i)].p->rot, nullptr);
}

// How a puzzle is drawn is fixed when it starts: a ddraw setting changed during play counts
// from the next puzzle on.
TEST_F(Presenter, TheDrawingModeIsChosenOnceForEachPuzzle) {
    Play p(files_, 1, 243);
    const Renderer* first = &renderer(*p.g);
    ASSERT_NE(first->piece_slots(), nullptr);
    p.s.use_presenter = 0;
    EXPECT_EQ(&renderer(*p.g), first);
    EXPECT_NE(presenter(*p.g), nullptr);

    ASSERT_TRUE(start_new_puzzle(*p.g, p.path, false));
    p.run_posted();
    ASSERT_TRUE(p.g->in_play());
    EXPECT_EQ(renderer(*p.g).piece_slots(), nullptr);
    EXPECT_EQ(presenter(*p.g), nullptr);
    for (int i = 0; i < p.jig().pmax; ++i) EXPECT_NE(p.jig().pg[size_t(i)].p->rot, nullptr) << i;
}

// The presenter has a slot for every cell, however few pieces are left when it is chosen: a
// group keeps the number of one of its cells.
TEST_F(Presenter, ThePresenterHasASlotForEveryCell) {
    Play p(files_, 1, 243);
    drop_renderer(*p.g);
    p.jig().pmax = 1;
    renderer(*p.g);
    ASSERT_NE(presenter(*p.g), nullptr);
    EXPECT_EQ(presenter(*p.g)->capacity(), 20);
}

TEST_F(Presenter, ScreenExportAndPieceExportRenderFromThePieces) {
    Play dd(files_, 1, 243);
    Play gdi(files_, 0, 243);
    jig_disp_all(*dd.g);
    // The desk image now holds what desk-image mode composes.
    const BitMap& a = *dd.g->desk.image;
    const BitMap& b = *gdi.g->desk.image;
    size_t diff = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) diff += a.row(y)[x] != b.row(y)[x];
    EXPECT_EQ(diff, 0u);
    for (int i = 0; i < dd.jig().pmax; ++i) EXPECT_EQ(dd.jig().pg[size_t(i)].p->rot, nullptr);

    const std::string file = files_.dir + "/piece.bmp";
    ASSERT_TRUE(piece_export(*dd.g, 3, file));
    EXPECT_EQ(dd.jig().pg[3].p->rot, nullptr);
    BitMap loaded(0, 1, 1, "test", __LINE__);
    std::string name = file;
    ASSERT_EQ(loaded.load(name, "test", __LINE__), 1);
    const auto whole = gdi.jig().pg[3].p->whole_rot();
    const BitMap& want = *whole;
    ASSERT_EQ(loaded.width(), want.width());
    ASSERT_EQ(loaded.height(), want.height());
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) ASSERT_EQ(loaded.row(y)[x] & 0xFFFFFFu, want.row(y)[x] & 0xFFFFFFu);
    EXPECT_FALSE(piece_export(*dd.g, 20, file));
}

}  // namespace
