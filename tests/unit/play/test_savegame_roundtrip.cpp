// A saved game comes back as it was written: pieces at whole quarter turns (which the file keeps
// to six decimals) turn on the next click exactly as they would have before saving, and the cut
// lines of the most extreme shapes the settings allow are read back, while points beyond the
// reach of any cut line are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "play/session.h"
#include "play/turning.h"
#include "presentation/desk.h"
#include "test_savegame_game.h"

namespace {

// The board's pick-up of the piece with group number pno in game g: on top of the stack, held.
Piece& hold(Game& g, int pno) {
    Jig& j = *g.jig;
    auto it = std::find_if(j.pg.begin(), j.pg.begin() + j.pmax, [&](const PieceEntry& e) { return e.pno == pno; });
    EXPECT_NE(it, j.pg.begin() + j.pmax) << pno;
    std::rotate(it, it + 1, j.pg.begin() + j.pmax);
    g.board.holding = 1;
    save_under(g);
    return *j.pg[size_t(j.pmax - 1)].p;
}

TEST_F(SaveGame, AQuarterTurnAfterAResumeTurnsAsBeforeSaving) {
    s_.rotation = 236;
    s_.flip = 1;
    start(400, 300, 20);
    // Each piece lies at a whole quarter turn, as turns and flips leave it; a flip of a piece at
    // angle a leaves it at 2 pi - a.
    struct Case {
        const char* name;
        double degrees;
        bool flipped;
        int dir;
    } const cases[] = {
        {"0, left", 0, false, +1},         {"0, right", 0, false, -1},
        {"90, left", 90, false, +1},       {"90, right", 90, false, -1},
        {"180, left", 180, false, +1},     {"180, right", 180, false, -1},
        {"270, left", 270, false, +1},     {"270, right", 270, false, -1},
        {"flipped at 0, left", 0, true, +1},    {"flipped at 0, right", 0, true, -1},
        {"flipped at 90, left", 90, true, +1},  {"flipped at 90, right", 90, true, -1},
        {"flipped at 270, left", 270, true, +1}, {"flipped at 270, right", 270, true, -1},
    };
    ASSERT_LE(std::size(cases), size_t(jig().pmax));
    for (size_t k = 0; k < std::size(cases); ++k) {
        const int i = index_of_cell(int(k));
        place(i, RefPoint{int64_t(500 + 100 * (k % 7)), int64_t(400 + 400 * (k / 7))}, deg(cases[k].degrees));
        if (cases[k].flipped) turn_over(i);
    }
    redraw_all();
    ASSERT_TRUE(save_dt(g_, file_));

    Game& g = fresh_game();
    std::string pic;
    ASSERT_TRUE(load_check(file_, pic));
    g.picture_path = pic;
    resume_game(g, false);
    ASSERT_TRUE(g.jig);
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        const int pno = jig().pi[k].pno;
        Piece& before = hold(g_, pno);
        kaiten(g_, c.dir, Point{});
        Piece& after = hold(g, pno);
        kaiten(g, c.dir, Point{});
        EXPECT_EQ(after.ang, before.ang);
        EXPECT_EQ(after.R, before.R);
        EXPECT_TRUE(same_pixels(*after.whole_rot(), *before.whole_rot()));
        g_.board.holding = 0;
        g.board.holding = 0;
    }
}

// Shapes whose points lie far outside the editing square, one way and the other: every variant
// of them reaches as far as a cut line can (the shapes are held four cells beyond the edge).
void extreme_shapes(Settings& s) {
    for (auto& shape : s.line)
        for (size_t k = 1; k + 1 < shape.size(); ++k)
            shape[k] = {k % 2 ? -100000 : 100000, k % 4 < 2 ? 100000 : -100000};
}

TEST_F(SaveGame, CutLinesOfTheMostExtremeShapesComeBack) {
    extreme_shapes(s_);
    line_const_init(g_.lines, s_);
    start(400, 300, 4);
    ASSERT_EQ(jig().w_num, 2);
    ASSERT_EQ(jig().h_num, 2);
    // The lines do reach four cells beyond the picture on every side.
    int lo_x = INT_MAX, hi_x = INT_MIN, lo_y = INT_MAX, hi_y = INT_MIN;
    for (int k = 0; k < 4; ++k)
        for (const auto* line : {&jig().pi[size_t(k)].left, &jig().pi[size_t(k)].top, &jig().pi[size_t(k)].right,
                                 &jig().pi[size_t(k)].bottom})
            for (int n = 0; n < g_.lines.n; ++n) {
                const Point p = (*line)[size_t(n)];
                lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x);
                lo_y = std::min(lo_y, p.y), hi_y = std::max(hi_y, p.y);
            }
    EXPECT_EQ(lo_x, -4 * cw());
    EXPECT_EQ(hi_x, 400 + 4 * cw());
    EXPECT_EQ(lo_y, -4 * ch());
    EXPECT_EQ(hi_y, 300 + 4 * ch());

    ASSERT_TRUE(save_dt(g_, file_));
    SavedGame sg;
    std::string why;
    EXPECT_TRUE(parse_saved_game(read_all(file_), s_.line_num, sg, &why)) << why;
    Game& g = fresh_game();
    std::string pic;
    ASSERT_TRUE(load_check(file_, pic));
    g.picture_path = pic;
    resume_game(g, false);
    ASSERT_TRUE(g.jig) << (host_.texts.empty() ? "" : host_.texts[0]);
    for (int k = 0; k < 4; ++k) {
        const Cell &a = jig().pi[size_t(k)], &b = g.jig->pi[size_t(k)];
        EXPECT_EQ(a.left, b.left);
        EXPECT_EQ(a.top, b.top);
        EXPECT_EQ(a.right, b.right);
        EXPECT_EQ(a.bottom, b.bottom);
    }
}

// In a 5 x 4 game of 80 x 75 cells a point may lie at most four cells beyond the picture.
TEST_F(SaveGame, CutLinePointsBeyondTheReachOfAnyLineAreRefused) {
    play_some();
    ASSERT_TRUE(save_dt(g_, file_));
    const std::string good = read_all(file_);
    const size_t at = good.find("\npi[2].top=") + 1;
    const size_t end = good.find('\n', at);
    struct Case {
        const char* name;
        Point p;
        bool accepted;
    } const cases[] = {
        {"left reach", {-320, 10}, true},     {"beyond the left", {-321, 10}, false},
        {"right reach", {720, 10}, true},     {"beyond the right", {721, 10}, false},
        {"top reach", {10, -300}, true},      {"beyond the top", {10, -301}, false},
        {"bottom reach", {10, 600}, true},    {"beyond the bottom", {10, 601}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line = "pi[2].top={" + std::to_string(c.p.x) + "," + std::to_string(c.p.y) + "}";
        for (int n = 1; n < 10; ++n) line += "{" + std::to_string(20 * n) + ",0}";
        std::string text = good;
        text.replace(at, end - at, line);
        SavedGame sg;
        std::string why;
        EXPECT_EQ(parse_saved_game(text, s_.line_num, sg, &why), c.accepted) << why;
        if (!c.accepted) {
            EXPECT_NE(why.find("bad point"), std::string::npos) << why;
        }
    }
}

}  // namespace
