// Piece trays: sizes from the puzzle, the row and its carousel, the pointer rules, putting a held
// piece into a tray and taking it out onto the desk, and saving a game while pieces are parked.
#include <gtest/gtest.h>

#include <filesystem>

#include "play/joining.h"
#include "play/session.h"
#include "play/tray.h"
#include "test_savegame_game.h"

namespace {

TrayGeometry geometry_100x80() {
    PuzzleCore pz;
    pz.width = 400;
    pz.height = 320;
    pz.w_num = 4;
    pz.h_num = 4;
    return tray_geometry(pz);
}

Tray tray_of(int n) {
    Tray t;
    for (int i = 0; i < n; ++i) t.pieces.push_back(10 + i);
    return t;
}

// The puzzle is 400 by 320 in four by four cells, so a cell is 100 by 80 and c takes the larger
// side, 100; the client is five d-wide places by one d high, 700 by 140, and names count slots
// from 1, so slot 1 is "<2>".
TEST(TrayGeometry, SizesComeFromTheLargerCellSide) {
    const TrayGeometry g = geometry_100x80();
    EXPECT_EQ(g.c, 100);
    EXPECT_EQ(g.d, 140);
    EXPECT_EQ(g.k, 30);
    EXPECT_EQ(tray_client_size(g), (Size2{700, 140}));
    EXPECT_EQ(tray_name(0), "トレイ<1>");
    EXPECT_EQ(tray_name(9), "トレイ<10>");
    Tray t = tray_of(3);
    t.slot = 1;
    EXPECT_EQ(tray_title(t), "トレイ<2>  3 ﾋﾟｰｽ");
}

// Without a window manager nothing places a new tray: it goes where it covers neither another
// tray nor the picture browser, inside the part of the board on the screen.
TEST(TrayPlace, ANewTrayCoversNoOtherWindow) {
    // Each case gives the free area, the windows already on it and the slot; where every spot is
    // taken, the place cascades by slot, and in the last case it is still kept inside the 800 by
    // 400 area.
    const Rect board{100, 50, 1380, 1074};  // 1280 x 1024 at (100, 50)
    const Size2 tray{704, 164};
    const Rect browser{100, 50, 504, 175};
    struct Case {
        const char* what;
        Rect area;
        std::vector<Rect> taken;
        int slot;
        Point at;
    } cases[] = {
        {"the first tray: the bottom-left corner", board, {browser}, 0, {100, 910}},
        {"above the first", board, {browser, {100, 910, 804, 1074}}, 1, {100, 746}},
        {"a tray moved away frees its place", board, {browser, {100, 746, 804, 910}}, 2, {100, 910}},
        {"beside a tray in the row when there is room", {0, 0, 1600, 400}, {{0, 236, 704, 400}}, 1, {704, 236}},
        {"not over the browser in a low board", {100, 50, 1380, 300}, {browser}, 0, {504, 136}},
        {"a board smaller than a tray: its top-left corner", {0, 0, 300, 100}, {}, 0, {0, 0}},
        {"all covered: cascaded by the slot", {0, 0, 800, 400}, {{0, 0, 800, 400}}, 2, {72, 72}},
        {"the cascade stays in the area", {0, 0, 800, 400}, {{0, 0, 800, 400}}, 9, {96, 236}},
    };
    for (const Case& c : cases) EXPECT_EQ(tray_place(c.area, tray, c.taken, c.slot), c.at) << c.what;
}

TEST(TrayRow, OnlyARowAsLongAsTheWindowIsFullAndTurns) {
    const TrayGeometry g = geometry_100x80();
    Tray four = tray_of(4), five = tray_of(5);
    // Four places take 560 of the 700 columns and are not full; five take exactly 700 and are.
    EXPECT_FALSE(tray_full(four, g, 700));
    EXPECT_TRUE(tray_full(five, g, 700));
    for (Tray* t : {&four, &five}) {
        t->fling = 45;
        // With the same speed of 45, only the full row moves: its scroll goes from 0 down to 700 -
        // 45, wrapping over the row's length of 700.
        tray_tick(*t, g, 700);
    }
    EXPECT_EQ(four.scroll, 0);
    EXPECT_EQ(five.scroll, 700 - 45) << "the row turns right by the speed each tick";
}

TEST(TrayRow, APieceIsPutBeforeThePieceUnderThePointOrAtTheEnd) {
    const TrayGeometry g = geometry_100x80();
    struct Case {
        int x;
        std::vector<int32_t> row;
    } const cases[] = {
        {200, {10, 99, 11, 12}},  // over the second piece
        {139, {99, 10, 11, 12}},  // the first piece's last column
        {420, {10, 11, 12, 99}},  // beyond the last piece
        {-5, {10, 11, 12, 99}},   // left of the row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Tray t = tray_of(3);
        // Places are 140 wide from x 0, so x 200 lies in place 1 (140 to 279) and 99 goes before
        // piece 11; x 139 is still place 0; 420 is past the three places (0 to 419) and -5 is left
        // of them, and both append.
        tray_put(t, g, 700, c.x, 99);
        EXPECT_EQ(t.pieces, c.row);
    }
}

TEST(TrayRow, ThePieceUnderAPointInATurnedRow) {
    const TrayGeometry g = geometry_100x80();
    Tray t = tray_of(6);  // 840 pixels of row in a 700-pixel window
    struct Case {
        int32_t scroll;
        int x;
        int index;
    } const cases[] = {{0, 0, 0}, {200, 0, 1}, {200, 650, 6 % 6}, {700, 300, 1}, {839, 1, 0}, {0, 699, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scroll << " " << c.x);
        t.scroll = c.scroll;
        // The row is 840 long and the window column x lies at (scroll + x) mod 840: with scroll
        // 200 and x 650 that is 850 mod 840 = 10, place 0; with scroll 700 and x 300 it is 160,
        // place 1; 699 / 140 gives place 4.
        EXPECT_EQ(tray_piece_under(t, g, 700, c.x), c.index);
    }
    EXPECT_EQ(tray_piece_under(tray_of(3), g, 700, 450), -1) << "beyond the last piece of a short row";
    EXPECT_EQ(tray_piece_under(tray_of(3), g, 0, 10), -1) << "a window without width";
}

TEST(TrayRow, TheDrawingWalksRoundAFullRowOnce) {
    const TrayGeometry g = geometry_100x80();
    const Rect client{0, 0, 700, 140};
    Tray t = tray_of(3);
    // Each blit starts 30 (k) left of its place and reads its source from row 30, so place 1 is
    // drawn at -30 + 140.
    std::vector<TrayBlit> plan = tray_draw_plan(t, g, client);
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[1].x, -30 + 140);
    EXPECT_EQ(plan[1].sy, 30);
    t = tray_of(5);
    // Scroll 150 is 10 into place 1 (140 to 279), so the first blit is piece 11 read from column
    // 10; because the 700-wide row exactly fills the window, place 1 shows again at the right end,
    // making six blits.
    t.scroll = 150;  // place 1 shows its last 130 columns at the left edge
    plan = tray_draw_plan(t, g, client);
    ASSERT_EQ(plan.size(), 6u) << "five places and the first one again";
    EXPECT_EQ(plan[0].pno, 11);
    EXPECT_EQ(plan[0].x, -30);
    EXPECT_EQ(plan[0].sx, 10);
    EXPECT_EQ(plan[1].pno, 12);
    EXPECT_EQ(plan[1].x, -30 + 130);
    EXPECT_EQ(plan[5].pno, 11);
}

TEST(TrayPointer, ASwipeKeepsTurningAtItsSpeedUntilTheNextPress) {
    const TrayGeometry g = geometry_100x80();
    const Rect client{0, 0, 700, 140};
    Tray t = tray_of(6);
    tray_press(t, g, 700, Point{100, 50}, 1000);
    // Ten moves of 30 pixels, 10 ms apart, carry the pointer 300 pixels in 100 ms; each drag turns
    // the six-place row and returns true.
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(tray_drag(t, g, 700, Point{100 + 30 * i, 50}, 1000 + 10 * i));
    // A release inside the client takes no piece out, which -1 reports.
    EXPECT_EQ(tray_release(t, g, client, Point{400, 50}), -1);
    EXPECT_EQ(t.fling, 45) << "300 pixels in 100 ms";
    const int32_t before = t.scroll;
    for (int i = 0; i < 4; ++i) tray_tick(t, g, 700);
    // Each tick lowers scroll by 45, wrapped into 0 to 839 over the 840-long row.
    EXPECT_EQ(t.scroll, ((before - 4 * 45) % 840 + 840) % 840) << "the speed does not decay";
    // A new press sets the speed to 0, after which a tick moves nothing and returns false.
    tray_press(t, g, 700, Point{10, 10}, 2000);
    EXPECT_EQ(t.fling, 0);
    EXPECT_FALSE(tray_tick(t, g, 700));
}

TEST(TrayPointer, ReleasingOutsideTakesThePressedPieceOut) {
    const TrayGeometry g = geometry_100x80();
    const Rect client{0, 0, 700, 140};
    Tray t = tray_of(3);
    // x 300 lies in place 2 (280 to 419), which holds piece 12.
    tray_press(t, g, 700, Point{300, 50}, 0);
    EXPECT_FALSE(tray_drag(t, g, 700, Point{320, 60}, 5)) << "a short row does not turn";
    // y 141 is one past the client's bottom of 140, so the release is outside and returns the
    // pressed index; tray_remove then gives that piece's number and drops it from the row.
    const int i = tray_release(t, g, client, Point{300, 141});
    EXPECT_EQ(i, 2);
    EXPECT_EQ(tray_remove(t, g, i), 12);
    EXPECT_EQ(t.pieces, (std::vector<int32_t>{10, 11}));
    // x 600 is past the three places, so there is no pressed piece and even an outside release
    // returns -1.
    tray_press(t, g, 700, Point{600, 50}, 0);  // no piece there
    EXPECT_EQ(tray_release(t, g, client, Point{-1, 50}), -1);
    tray_press(t, g, 700, Point{10, 50}, 0);
    EXPECT_EQ(tray_release(t, g, client, Point{700, 140}), -1) << "the edges are inside";
}

TEST(TrayPointer, APieceDraggedAlongAShortRowMovesToItsNewPlace) {
    const TrayGeometry g = geometry_100x80();
    const Rect client{0, 0, 700, 140};
    struct Case {
        int from_x, to_x;
        std::vector<int32_t> row;
    } const cases[] = {
        {10, 300, {11, 12, 10}}, {300, 10, {12, 10, 11}}, {150, 650, {10, 12, 11}}, {150, 160, {10, 11, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from_x << " -> " << c.to_x);
        Tray t = tray_of(3);
        tray_press(t, g, 700, Point{c.from_x, 50}, 0);
        tray_drag(t, g, 700, Point{c.to_x, 50}, 10);
        EXPECT_EQ(tray_release(t, g, client, Point{c.to_x, 50}), -1);
        EXPECT_EQ(t.pieces, c.row);
    }
}

// ---- the game around the trays ---------------------------------------------------------------

struct FakeTrays : TrayWindows {
    // Index of the tray that tray_at reports for every point; -1 means no tray there.
    int under = -1;
    struct Put {
        int slot;
        int32_t pno;
        Point p;
    };
    // One record per post_put call, kept in call order.
    std::vector<Put> puts;
    int closed = 0;
    int tray_at(Point) const override { return under; }
    void post_put(int slot, int32_t pno, Point p) override { puts.push_back({slot, pno, p}); }
    void close_all() override { ++closed; }
};

class TrayGame : public SaveGame {
protected:
    void SetUp() override {
        SaveGame::SetUp();
        // Set after the base SetUp, so the trays are hooked into the game that SaveGame prepared.
        g_.trays = &trays_;
    }
    FakeTrays trays_;
};

TEST_F(TrayGame, ASingleCellPieceDroppedOverATrayGoesIntoIt) {
    s_.use_presenter = 1;
    start(400, 300, 20);
    const int i = index_of_cell(4);
    const int32_t pno = jig().pg[size_t(i)].pno;
    pick(i);
    trays_.under = 3;
    // The drop over tray 3 posts exactly one put carrying the slot, the piece number and the drop
    // point.
    EXPECT_TRUE(selectend(g_, Point{50, 60}).empty());
    ASSERT_EQ(trays_.puts.size(), 1u);
    EXPECT_EQ(trays_.puts[0].slot, 3);
    EXPECT_EQ(trays_.puts[0].pno, pno);
    EXPECT_EQ(trays_.puts[0].p, (Point{50, 60}));
    // The piece's entry ends up last in pg and is marked as being in a tray.
    const PieceEntry& e = jig().pg[size_t(jig().pmax - 1)];
    EXPECT_EQ(e.pno, pno);
    EXPECT_EQ(e.in_tray, 1);

    // Taken out again, it lands under the pointer on the desk.
    g_.desk.view = Point{10, 20};
    // The window point 300,200 plus the view offset 10,20 gives the desk position 310,220.
    tray_drop_on_desk(g_, pno, Point{300, 200});
    EXPECT_EQ(e.in_tray, 0);
    EXPECT_EQ(e.p->cur, (Point{310, 220}));
}

TEST_F(TrayGame, APieceOfSeveralCellsOrNoTrayUnderThePointStaysOnTheDesk) {
    s_.use_presenter = 1;
    play_some();  // cells 0, 1 and 5 are one piece
    pick(index_of_cell(0));
    trays_.under = 0;
    selectend(g_, Point{50, 60});
    EXPECT_TRUE(trays_.puts.empty());
    pick(index_of_cell(4));
    trays_.under = -1;
    selectend(g_, Point{50, 60});
    EXPECT_TRUE(trays_.puts.empty());
    for (int i = 0; i < jig().pmax; ++i) EXPECT_EQ(jig().pg[size_t(i)].in_tray, 0);
}

TEST_F(TrayGame, ASaveWithPiecesInTraysLosesNone) {
    s_.use_presenter = 1;
    play_some();
    const int pmax = jig().pmax;
    // Cells 4, 9 and 12 are each dropped into tray 0 before the save.
    for (int cell : {4, 9, 12}) {
        pick(index_of_cell(cell));
        trays_.under = 0;
        selectend(g_, Point{5, 5});
    }
    ASSERT_TRUE(save_dt(g_, file_));

    Game& g = fresh_game();
    g.trays = &trays_;
    // The resumed game gets the same fake trays, so nothing it does with trays reaches a real
    // window.
    ASSERT_TRUE(prepare_resume(g, file_));
    resume_game(g, false);
    ASSERT_TRUE(g.in_play());
    ASSERT_EQ(g.jig->pmax, pmax);
    for (int i = 0; i < pmax; ++i) {
        const PieceEntry& e = g.jig->pg[size_t(i)];
        EXPECT_EQ(e.in_tray, 0) << "every piece is back on the desk";
        EXPECT_TRUE(0 <= e.p->cen.x && e.p->cen.x < g.desk.desk_w && 0 <= e.p->cen.y && e.p->cen.y < g.desk.desk_h);
        // A piece that lay on the desk lies exactly where it lay, with its angle and flip.
        const int before = index_of_pno(e.pno);
        ASSERT_GE(before, 0);
        const PieceEntry& was = entry(before);
        // Pieces that were in a tray are checked only for lying on the desk, not for a position.
        if (was.in_tray) continue;
        EXPECT_EQ(e.p->cen, was.p->cen) << "group " << e.pno;
        EXPECT_NEAR(e.p->ang, was.p->ang, 1e-6) << "group " << e.pno;
        EXPECT_EQ(e.p->rev_flg, was.p->rev_flg) << "group " << e.pno;
    }
}

TEST_F(TrayGame, TheTraysCloseWithTheirPuzzle) {
    s_.use_presenter = 1;
    start(400, 300, 20);
    destroy_puzzle(g_);
    // Destroying the puzzle calls close_all exactly once.
    EXPECT_EQ(trays_.closed, 1);
}

}  // namespace
