// Putting the held piece down: when it fits to a neighbour (place, angle, flip, shared cut
// line), the merge into one piece in the target's frame, the desk redrawn under the join, and
// a whole puzzle put together until it is complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "play/joining.h"
#include "base/messages.h"
#include "play/turning.h"
#include "test_joining_game.h"

namespace {

Rect unite(const Rect& a, const Rect& b) {
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// A 3 x 2 puzzle of 60 x 60 cells; the target is the top middle cell 1, whose neighbours are
// cells 0, 2 and 4.
struct FitCase {
    const char* name;
    int held_cell;
    double target_deg, held_deg;
    Point off;  // how far the held piece's reference point lies from the target's
    bool held_face_down, target_face_down, target_in_tray;
    bool joins;
};

class JoinFit : public PlayGame {};

TEST_F(JoinFit, JoinsOnlyNeighboursWithinTheToleranceTurnedAndFlippedAlike) {
    const FitCase cases[] = {
        {"exactly in place", 0, 0, 0, {0, 0}, false, false, false, true},
        {"9 px off on both axes", 0, 0, 0, {9, 9}, false, false, false, true},
        {"9 px off the other way", 2, 0, 0, {-9, -9}, false, false, false, true},
        {"10 px off on x", 0, 0, 0, {10, 0}, false, false, false, false},
        {"10 px off on y", 0, 0, 0, {0, -10}, false, false, false, false},
        {"neighbour below", 4, 0, 0, {0, 0}, false, false, false, true},
        {"no shared cut line", 5, 0, 0, {0, 0}, false, false, false, false},
        {"no shared cut line, diagonal", 3, 0, 0, {0, 0}, false, false, false, false},
        {"9 degrees apart", 0, 0, 9, {0, 0}, false, false, false, true},
        {"10 degrees apart", 0, 0, 10, {0, 0}, false, false, false, false},
        {"10 degrees apart the other way", 0, 40, 30, {0, 0}, false, false, false, false},
        {"355 and 3 degrees are 8 apart", 0, 355, 3, {0, 0}, false, false, false, true},
        {"3 and 352 degrees are 11 apart", 0, 3, 352, {0, 0}, false, false, false, false},
        {"turned alike at a skew angle", 2, 123.4, 127.9, {-5, 7}, false, false, false, true},
        {"turned alike, negative angle", 0, -30, 330 + 720, {0, 0}, false, false, false, true},
        {"both face-down", 0, 0, 0, {0, 0}, true, true, false, true},
        {"both face-down, turned and off", 4, 200, 195, {8, -8}, true, true, false, true},
        {"held face-down only", 0, 0, 0, {0, 0}, true, false, false, false},
        {"target face-down only", 0, 0, 0, {0, 0}, false, true, false, false},
        {"target in a tray", 0, 0, 0, {0, 0}, false, false, true, false},
    };
    const RefPoint q{1000, 700};
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_.jig.reset();
        win_ = FakeBoardWindow{};
        start(180, 120, 6);
        ASSERT_EQ(jig().w_num, 3);
        ASSERT_EQ(jig().h_num, 2);

        const int t0 = index_of_cell(1), h0 = index_of_cell(c.held_cell);
        if (c.target_face_down) turn_over(t0);
        if (c.held_face_down) turn_over(h0);
        place(t0, q, deg(c.target_deg));
        place(h0, q, deg(c.held_deg), c.off);
        entry(t0).in_tray = c.target_in_tray;
        redraw_all();
        pick(h0);
        const int ti = index_of_cell(1), hi = held_index();
        const int held_pno = entry(hi).pno, target_pno = entry(ti).pno;
        const Rect held_r = entry(hi).p->R, target_r = entry(ti).p->R;
        const double target_ang = entry(ti).p->ang;
        const int target_rev = entry(ti).p->rev_flg;
        g_.session.saved = 1;

        EXPECT_EQ(joint_check(jig(), hi), c.joins ? target_pno : -1);
        const Rect shown = selectend(g_, Point{300, 200});

        EXPECT_EQ(g_.board.holding, 0);
        EXPECT_EQ(under(g_), nullptr);
        EXPECT_EQ(win_.cursor_depth, 0);
        if (c.joins) {
            ASSERT_EQ(jig().pmax, 5);
            EXPECT_EQ(jig().pi[size_t(c.held_cell)].pno, target_pno);
            EXPECT_EQ(index_of_pno(held_pno), -1);
            EXPECT_EQ(jig().pg[5].p, nullptr);
            // The merged piece keeps the target's place in the stack, frame, angle and flip.
            const PieceEntry& m = entry(ti);
            EXPECT_EQ(m.pno, target_pno);
            EXPECT_EQ(m.joined, 1);
            EXPECT_EQ(m.p->ang, target_ang);
            EXPECT_EQ(m.p->rev_flg, target_rev);
            EXPECT_EQ(reference_point(m), q);
            EXPECT_EQ(shown, unite(unite(held_r, target_r), m.p->R));
            EXPECT_EQ(g_.session.saved, 0);
            EXPECT_EQ(g_.session.selected, ti);
            EXPECT_EQ(win_.waits, 1);
        } else {
            EXPECT_EQ(jig().pmax, 6);
            EXPECT_EQ(shown, Rect{});
            EXPECT_EQ(jig().pi[size_t(c.held_cell)].pno, held_pno);
            EXPECT_EQ(g_.session.saved, 1);
            EXPECT_EQ(win_.waits, 0);
        }
        EXPECT_TRUE(desk_consistent());
    }
}

TEST_F(JoinFit, TheMergedPictureHasNoSeamAndItsSizeCoversBothCells) {
    start(180, 120, 6);
    const RefPoint q{900, 600};
    const int t = index_of_cell(0), h = index_of_cell(1);
    place(t, q, 0);
    place(h, q, 0, {3, -2});
    redraw_all();
    pick(h);
    selectend(g_, {});
    ASSERT_EQ(jig().pmax, 5);
    const Piece& m = *entry(index_of_cell(0)).p;
    // Two cells side by side: 3 cells wide and 2 high, half a cell of margin all round.
    EXPECT_EQ(m.width0, 3 * cw());
    EXPECT_EQ(m.height0, 2 * ch());
    // Along the cut line between the two cells (away from the lines above and below) the
    // picture runs on unbroken.
    const BitMap& pic = *jig().picture;
    for (int y = ch() / 3; y < 2 * ch() / 3; ++y)
        for (int x = cw() - 3; x < cw() + 3; ++x)
            ASSERT_EQ(m.pic0_pixel(x + cw() / 2, y + ch() / 2), pic.row(y)[x] & 0xFFFFFF) << x << "," << y;
}

TEST_F(JoinFit, PutDownWithoutAHeldPieceOrWithoutAFitChangesNothing) {
    start(180, 120, 6);
    g_.session.saved = 1;
    EXPECT_EQ(selectend(g_, {}), Rect{});
    EXPECT_EQ(jig().pmax, 6);

    // Picked up and put down far from every neighbour.
    const int i = index_of_cell(0);
    place(i, RefPoint{1500, 1100}, 0);
    redraw_all();
    pick(i);
    ASSERT_NE(under(g_), nullptr);
    EXPECT_EQ(selectend(g_, {}), Rect{});
    EXPECT_EQ(jig().pmax, 6);
    EXPECT_EQ(g_.board.holding, 0);
    EXPECT_EQ(under(g_), nullptr);
    EXPECT_EQ(g_.session.saved, 1);
    EXPECT_EQ(win_.waits, 0);
    EXPECT_TRUE(desk_consistent());
}

// Only the dropped piece is tested: two neighbours that already lie in place stay apart until
// one of them is picked up and put down.
TEST_F(JoinFit, PiecesLyingInPlaceJoinOnlyWhenOneIsPutDown) {
    start(180, 120, 6);
    const RefPoint q{900, 600};
    place(index_of_cell(0), q, 0);
    place(index_of_cell(1), q, 0);
    redraw_all();
    pick(index_of_cell(5));  // a piece that fits nowhere
    selectend(g_, {});
    EXPECT_EQ(jig().pmax, 6);
    pick(index_of_cell(0));
    selectend(g_, {});
    EXPECT_EQ(jig().pmax, 5);
    EXPECT_EQ(jig().pi[0].pno, jig().pi[1].pno);
}

// A whole puzzle put together piece by piece, every piece dropped a little off in place and
// angle, all face-up or all face-down.
class FullGame : public PlayGame, public testing::WithParamInterface<bool> {};

TEST_P(FullGame, EveryPieceJoinsUntilOnePieceHoldsThePicture) {
    const bool face_down = GetParam();
    s_.rotation = 234;  // random start angles
    s_.flip = 1;    // random flips
    start(240, 180, 12, 4242);
    ASSERT_EQ(jig().w_num, 4);
    ASSERT_EQ(jig().h_num, 3);
    const int cells = 12;

    // Turn every piece the wanted side up with the flip of the board's double click.
    std::set<int> up, down;
    for (int i = 0; i < jig().pmax; ++i) (entry(i).p->rev_flg ? down : up).insert(entry(i).pno);
    ASSERT_FALSE(up.empty());
    ASSERT_FALSE(down.empty());
    for (int pno : face_down ? up : down) {
        pick(index_of_pno(pno));
        PieceEntry& e = entry(held_index());
        const int dx0 = e.diff_x0, dy0 = e.diff_y0, rev = e.p->rev_flg;
        hanten(g_, {});
        EXPECT_EQ(e.diff_x0, jig().width - dx0);
        EXPECT_EQ(e.diff_x1, e.diff_x0);
        EXPECT_EQ(e.diff_y0, dy0);
        EXPECT_EQ(e.p->rev_flg, 1 - rev);
        selectend(g_, {});
        ASSERT_EQ(jig().pmax, cells);  // scattered pieces do not fit one another
    }

    const RefPoint q{1150, 850};
    const double ang0 = deg(25);
    place(index_of_cell(0), q, ang0);
    redraw_all();
    int joins = 0;
    for (int k = 1; k < cells; ++k) {
        const int anchor = jig().pi[0].pno;
        if (jig().pi[size_t(k)].pno == anchor) continue;
        SCOPED_TRACE(testing::Message() << "cell " << k);
        pick(index_of_cell(k));
        const int ti = index_of_pno(anchor);
        const Rect held_r0 = entry(held_index()).p->R;
        // Dropped a few pixels and degrees off.
        drag_held(q, ang0 + deg(k % 2 ? 4.5 : -6), Point{k % 5 - 2, 3 - k % 7});
        const Rect held_r = entry(held_index()).p->R, target_r = entry(ti).p->R;
        ASSERT_NE(held_r, held_r0);
        const int before = jig().pmax;
        const Rect shown = selectend(g_, Point{100, 100});
        ++joins;
        ASSERT_EQ(jig().pmax, before - 1);
        EXPECT_EQ(jig().pi[size_t(k)].pno, anchor);
        EXPECT_EQ(shown, unite(unite(held_r, target_r), entry(ti).p->R));
        ASSERT_TRUE(desk_consistent());
    }
    ASSERT_EQ(jig().pmax, 1);
    EXPECT_EQ(joins, cells - 1);
    for (int k = 0; k < cells; ++k) EXPECT_EQ(jig().pi[size_t(k)].pno, jig().pi[0].pno);

    // Complete: the title shows no piece left and the clock has stopped; the wait cursor was
    // shown around every join and taken down again.
    EXPECT_NE(win_.title.find("残り0ﾋﾟｰｽ"), std::string::npos) << win_.title;
    EXPECT_NE(std::find(win_.killed.begin(), win_.killed.end(), int(IDT_CLOCK)), win_.killed.end());
    EXPECT_EQ(win_.waits, joins);
    EXPECT_EQ(win_.cursor_depth, 0);

    // The last piece lies in the first piece's frame and holds the whole picture: inside the
    // half-cell margin the picture itself, with the outline along the left and top border.
    const PieceEntry& last = entry(0);
    EXPECT_EQ(last.joined, 1);
    EXPECT_EQ(last.p->rev_flg, face_down ? 1 : 0);
    EXPECT_EQ(last.p->ang, ang0);
    EXPECT_EQ(reference_point(last), q);
    const int W = jig().width, H = jig().height, mx = cw() / 2, my = ch() / 2;
    const auto whole = last.p->whole_pic0();
    const BitMap& pic0 = *whole;
    ASSERT_EQ(last.p->width0, W + cw());
    ASSERT_EQ(last.p->height0, H + ch());
    int mismatches = 0;
    for (int y = 0; y < last.p->height0; ++y)
        for (int x = 0; x < last.p->width0; ++x) {
            const int px = x - mx, py = y - my;
            uint32_t want = 0xFFFFFF;
            if (px > 0 && py > 0 && px < W && py < H) want = jig().picture->row(py)[px] & 0xFFFFFF;
            const int sx = face_down ? last.p->width0 - 1 - x : x;
            if ((pic0.row(y)[sx] & 0xFFFFFF) != want && ++mismatches < 5)
                ADD_FAILURE() << "pixel " << x << "," << y;
        }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Sides, FullGame, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "FaceDown" : "FaceUp"; });

}  // namespace
