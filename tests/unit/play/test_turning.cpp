// Quarter turns and flips of the held piece on a click, with the settings that switch them off,
// the offset rule of a flip, and which drags turn a piece.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "play/joining.h"
#include "play/turning.h"
#include "test_joining_game.h"

namespace {

TEST(QuarterTurn, SnapsToTheNextQuarterInTheChosenDirection) {
    struct Case {
        double degrees;
        int up, down;  // results of +90 and -90
    } const cases[] = {
        {0, 90, 270},     {45.9, 90, 0},   {90, 180, 0},     {180, 270, 90},  {270, 0, 180},
        {359.5, 0, 270},  {-30.5, 0, 270}, {-90, 0, 180},    {765, 90, 0},    {-1e-9, 90, 270},
        {89.99, 90, 0},   {1e12, 0, 270},   {-720.2, 90, 270},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quarter_turn_degrees(deg(c.degrees), +1), c.up) << c.degrees;
        EXPECT_EQ(quarter_turn_degrees(deg(c.degrees), -1), c.down) << c.degrees;
    }
    // An angle that is no number turns like 0.
    EXPECT_EQ(quarter_turn_degrees(std::numeric_limits<double>::quiet_NaN(), +1), 90);
    EXPECT_EQ(quarter_turn_degrees(std::numeric_limits<double>::infinity(), -1), 270);
}

class Turning : public PlayGame {
protected:
    // A held single-cell piece at a skew angle, alone in the middle of the desk.
    void hold_a_piece(double degrees) {
        start(180, 120, 6);
        const int i = index_of_cell(4);
        place(i, RefPoint{900, 700}, deg(degrees));
        redraw_all();
        pick(i);
        g_.session.saved = 1;
    }
    Piece& held() { return *entry(held_index()).p; }
};

TEST_F(Turning, ClickTurnsByQuarterTurnsUnlessRotationIsOff) {
    struct Case {
        int rotation;
        int dir;
        bool turns;
        double want_degrees;
    } const cases[] = {
        {234, +1, true, 90}, {234, -1, true, 0}, {236, +1, true, 90},
        {236, -1, true, 0},  {235, +1, false, 0}, {235, -1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kaiten " << c.rotation << " dir " << c.dir);
        g_.jig.reset();
        s_.rotation = c.rotation;
        hold_a_piece(30);
        const Rect old = held().R;
        const Point cen = held().cen;
        const double ang = held().ang;
        const Rect shown = kaiten(g_, c.dir, Point{10, 10});
        if (c.turns) {
            EXPECT_EQ(held().ang, deg(c.want_degrees));
            EXPECT_EQ(held().cen, cen);
            // Upright, the single cell's square picture is not widened by the turn.
            EXPECT_EQ(held().width, held().width0);
            EXPECT_EQ(shown, (Rect{std::min(old.left, held().R.left), std::min(old.top, held().R.top),
                                   std::max(old.right, held().R.right), std::max(old.bottom, held().R.bottom)}));
            EXPECT_NE(shown, held().R);
            EXPECT_EQ(g_.session.saved, 0);
        } else {
            EXPECT_EQ(shown, Rect{});
            EXPECT_EQ(held().ang, ang);
            EXPECT_EQ(held().R, old);
            EXPECT_EQ(g_.session.saved, 1);
        }
        EXPECT_TRUE(desk_consistent());
    }
}

TEST_F(Turning, RepeatedClicksGoRoundInQuarters) {
    s_.rotation = 236;
    hold_a_piece(0);
    const int up[] = {90, 180, 270, 0, 90, 180, 270, 0};
    for (int d : up) {
        kaiten(g_, +1, {});
        EXPECT_EQ(held().ang, deg(d));
    }
    const int down[] = {270, 180, 90, 0, 270};
    for (int d : down) {
        kaiten(g_, -1, {});
        EXPECT_EQ(held().ang, deg(d));
    }
    // Flips in between do not leave an angle just short of a quarter.
    s_.flip = 1;
    for (int k = 0; k < 6; ++k) {
        hanten(g_, {});
        kaiten(g_, +1, {});
    }
    EXPECT_EQ(std::fmod(angle_degrees(held().ang), 90.0), 0.0);
    EXPECT_TRUE(desk_consistent());
}

TEST_F(Turning, NothingTurnsWithoutAHeldPiece) {
    hold_a_piece(30);
    s_.rotation = 234;
    s_.flip = 1;
    end_hold(g_);
    const double ang = held().ang;
    EXPECT_EQ(kaiten(g_, +1, {}), Rect{});
    EXPECT_EQ(hanten(g_, {}), Rect{});
    EXPECT_EQ(held().ang, ang);
    EXPECT_EQ(g_.session.saved, 1);
}

TEST_F(Turning, FlipMirrorsTheOffsetAndThePictureUnlessFlippingIsOff) {
    for (int setting : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "hanten " << setting);
        g_.jig.reset();
        hold_a_piece(30);  // cut face-up
        s_.flip = setting;
        PieceEntry& e = entry(held_index());
        const int dx0 = e.diff_x0, dy0 = e.diff_y0, dy1 = e.diff_y1;
        const Rect r = held().R;
        const double ang = held().ang;
        const int w0 = held().width0, h0 = held().height0;
        BitMap original(0, w0, h0, "test", __LINE__);
        original.bit_blt(0, 0, w0, h0, *held().whole_pic0(), 0, 0, SRCCOPY, "test", __LINE__);

        const Rect shown = hanten(g_, Point{5, 5});
        if (setting == 0) {
            EXPECT_EQ(shown, Rect{});
            EXPECT_EQ(e.diff_x0, dx0);
            EXPECT_EQ(held().rev_flg, 0);
            EXPECT_EQ(g_.session.saved, 1);
            continue;
        }
        EXPECT_EQ(shown, r);
        EXPECT_EQ(held().R, r);
        EXPECT_EQ(e.diff_x0, jig().width - dx0);
        EXPECT_EQ(e.diff_x1, e.diff_x0);
        EXPECT_EQ(e.diff_y0, dy0);
        EXPECT_EQ(e.diff_y1, dy1);
        EXPECT_EQ(held().rev_flg, 1);
        EXPECT_DOUBLE_EQ(held().ang, kTestTwoPi - ang);
        EXPECT_EQ(g_.session.saved, 0);
        for (int y = 0; y < h0; ++y)
            for (int x = 0; x < w0; ++x)
                ASSERT_EQ(held().pic0_pixel(x, y), original.row(y)[w0 - 1 - x]) << x << "," << y;
        EXPECT_TRUE(desk_consistent());

        // Flipped back: offsets, flag, angle and picture as before.
        EXPECT_EQ(hanten(g_, {}), r);
        EXPECT_EQ(e.diff_x0, dx0);
        EXPECT_EQ(e.diff_x1, dx0);
        EXPECT_EQ(held().rev_flg, 0);
        EXPECT_NEAR(held().ang, ang, 1e-12);
        for (int y = 0; y < h0; ++y)
            for (int x = 0; x < w0; ++x) ASSERT_EQ(held().pic0_pixel(x, y), original.row(y)[x]);
        EXPECT_TRUE(desk_consistent());
    }
}

// A click puts the piece down right after the turn or flip, so a piece lying in its place but
// turned or face-down joins on the click that sets it right.
TEST_F(Turning, ATurnOrFlipOnTheSpotCompletesAJoin) {
    enum Kind { turn_up, turn_down, flip };
    for (Kind kind : {turn_up, turn_down, flip}) {
        SCOPED_TRACE(int(kind));
        g_.jig.reset();
        start(180, 120, 6);  // cut face-up
        s_.rotation = 236;
        s_.flip = 1;
        const RefPoint q{900, 600};
        const int t = index_of_cell(1), h = index_of_cell(2);
        place(t, q, 0);
        place(h, q, 0);
        // Turned about its centre (which moves its reference point) or turned over on the spot.
        if (kind == flip) {
            turn_over(h);
        } else {
            Piece& p = *entry(h).p;
            p.ang = deg(kind == turn_up ? 270 : 90);
            p.render(p.ang, false);
        }
        redraw_all();
        pick(h);
        EXPECT_EQ(joint_check(jig(), held_index()), -1);
        if (kind == flip)
            hanten(g_, {});
        else
            kaiten(g_, kind == turn_up ? +1 : -1, {});
        selectend(g_, {});
        EXPECT_EQ(jig().pmax, 5);
        EXPECT_EQ(jig().pi[2].pno, jig().pi[1].pno);
        EXPECT_TRUE(desk_consistent());
    }
}

TEST_F(Turning, OnlyFreeRotationWithOneButtonTurnsOnDrag) {
    start(180, 120, 6);
    struct Case {
        int rotation, both;
        bool turns;
    } const cases[] = {{234, 0, true}, {234, 1, false}, {236, 0, false}, {236, 1, false}, {235, 0, false}};
    for (const Case& c : cases) {
        s_.rotation = c.rotation;
        g_.board.both_buttons = c.both;
        EXPECT_EQ(drag_turns(g_.settings, g_.board), c.turns) << c.rotation << " " << c.both;
    }
}

}  // namespace
