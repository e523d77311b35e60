#include <gtest/gtest.h>

#include <memory>

#include "construction/cutline.h"
#include "construction/rng.h"

namespace {

struct Grid {
    std::unique_ptr<CellTable> pi = std::make_unique<CellTable>();
    LineTable lt;
    Rng rng;
};

std::array<Point, kLinePoints> straight_vertical(int n, int x, int y0, int ch) {
    std::array<Point, kLinePoints> p{};
    for (int k = 0; k < n; ++k) p[k] = {x, y0};
    p[n - 1] = {x, y0 + ch + 1};
    return p;
}
std::array<Point, kLinePoints> straight_horizontal(int n, int x0, int y, int cw) {
    std::array<Point, kLinePoints> p{};
    for (int k = 0; k < n; ++k) p[k] = {x0, y};
    p[n - 1] = {x0 + cw + 1, y};
    return p;
}

}  // namespace

TEST(UsableLineNum, KeepsBezierCountsAndLowersOthers) {
    const struct { int in, out; } cases[] = {
        {-5, 4}, {0, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 7}, {8, 7}, {10, 10},
        {11, 10}, {13, 13}, {16, 16}, {18, 16}, {19, 19}, {20, 19}, {100000, 19},
    };
    for (auto c : cases) EXPECT_EQ(usable_line_num(c.in), c.out) << c.in;
}

// The four default shapes become variants 0..3; 4..7 run them backwards mirrored along the edge;
// 8..15 put the tab on the other side; the vertical form swaps the pair.
TEST(LineConstInit, BuildsTheSixteenVariantsAndTheStraightLine) {
    Settings s;
    LineTable lt;
    line_const_init(lt, s);
    ASSERT_EQ(lt.n, 10);
    const auto shapes = Settings::default_lines();
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(lt.hor[v][0], (LinePoint{0, 0}));
        EXPECT_EQ(lt.hor[v][9], (LinePoint{1, 0}));
        for (int k = 1; k < 9; ++k)
            EXPECT_EQ(lt.hor[v][k], (LinePoint{shapes[v][k].x / 216.0, shapes[v][k].y / 216.0}));
    }
    for (int v = 0; v < 16; ++v)
        for (int k = 0; k < 10; ++k) {
            if (v >= 4 && v < 8) {
                EXPECT_EQ(lt.hor[v][k].x, 1.0 - lt.hor[v - 4][9 - k].x);
                EXPECT_EQ(lt.hor[v][k].y, lt.hor[v - 4][9 - k].y);
            }
            if (v >= 8) {
                EXPECT_EQ(lt.hor[v][k].x, lt.hor[v - 8][k].x);
                EXPECT_EQ(lt.hor[v][k].y, -lt.hor[v - 8][k].y);
            }
            EXPECT_EQ(lt.ver[v][k].x, lt.hor[v][k].y);
            EXPECT_EQ(lt.ver[v][k].y, lt.hor[v][k].x);
        }
    for (int k = 0; k < 9; ++k) EXPECT_EQ(lt.hor[kStraightLine][k], (LinePoint{0, 0}));
    EXPECT_EQ(lt.hor[kStraightLine][9], (LinePoint{1, 0}));
    EXPECT_EQ(lt.ver[kStraightLine][9], (LinePoint{0, 1}));
    // The first and last shape points are ignored.
    s.line[2][0] = {50, 50};
    s.line[2][9] = {100, -30};
    line_const_init(lt, s);
    EXPECT_EQ(lt.hor[2][0], (LinePoint{0, 0}));
    EXPECT_EQ(lt.hor[2][9], (LinePoint{1, 0}));
}

TEST(LineConstInit, MirrorSymmetricShapeGivesEqualBackwardVariant) {
    Settings s;
    // Shape 1: point k mirrors point 9 - k.
    const Settings::Pt half[5] = {{0, 0}, {20, -10}, {90, -20}, {70, 30}, {60, 80}};
    for (int k = 0; k < 5; ++k) {
        s.line[1][k] = half[k];
        s.line[1][9 - k] = {216 - half[k].x, half[k].y};
    }
    LineTable lt;
    line_const_init(lt, s);
    for (int k = 0; k < 10; ++k) {
        EXPECT_DOUBLE_EQ(lt.hor[5][k].x, lt.hor[1][k].x) << k;
        EXPECT_EQ(lt.hor[5][k].y, lt.hor[1][k].y) << k;
    }
}

// A point far outside the editing square is held at four cells' reach, so a broken settings
// file cannot make lines of millions of pixels.
TEST(LineConstInit, HoldsFarPointsAtFourCells) {
    Settings s;
    s.line[0][3] = {2000000000, -2000000000};
    LineTable lt;
    line_const_init(lt, s);
    EXPECT_EQ(lt.hor[0][3], (LinePoint{5.0, -4.0}));
}

// Cells of 80 x 75 with the default shapes.
TEST(LineInit, FirstCellLinesStartAndEndAtTheCellCorners) {
    for (uint32_t seed : {1u, 2u, 77u, 40000u}) {
        Grid g;
        Settings s;
        line_const_init(g.lt, s);
        ASSERT_TRUE(line_init(g.lt, *g.pi, 400, 300, 5, 4, g.rng, seed));
        const Cell& c = (*g.pi)[0];
        EXPECT_EQ(c.right[0], (Point{80, 0}));
        EXPECT_EQ(c.right[9], (Point{80, 76}));
        EXPECT_EQ(c.bottom[0], (Point{0, 75}));
        EXPECT_EQ(c.bottom[9], (Point{81, 75}));
        EXPECT_EQ(c.left, straight_vertical(10, 0, 0, 75));
        EXPECT_EQ(c.top, straight_horizontal(10, 0, 0, 80));
    }
}

// Each cell's right edge takes the next number, then its bottom edge; the variant is the
// number mod 16, scaled by the edge's length along it and the cell size across it.
TEST(LineInit, EdgesUseTheNextNumbersInCellOrder) {
    Grid g;
    Settings s;
    line_const_init(g.lt, s);
    ASSERT_TRUE(line_init(g.lt, *g.pi, 400, 300, 5, 4, g.rng, 1234));
    Rng replay(1234);
    const double cw = 80, ch = 75;
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 5; ++k) {
            const Cell& c = (*g.pi)[j * 5 + k];
            if (k < 4) {
                const int v = replay.next() % 16;
                for (int l = 0; l < 10; ++l) {
                    const LinePoint& p = g.lt.ver[v][l];
                    Point want{int((long double)cw * (k + 1 + (long double)p.x)),
                               int((long double)ch * (j + (long double)p.y)) + (l == 9)};
                    ASSERT_EQ(c.right[l], want) << "cell " << j * 5 + k << " point " << l;
                }
            }
            if (j < 3) {
                const int v = replay.next() % 16;
                for (int l = 0; l < 10; ++l) {
                    const LinePoint& p = g.lt.hor[v][l];
                    Point want{int((long double)cw * (k + (long double)p.x)) + (l == 9),
                               int((long double)ch * (j + 1 + (long double)p.y))};
                    ASSERT_EQ(c.bottom[l], want) << "cell " << j * 5 + k << " point " << l;
                }
            }
        }
    EXPECT_EQ(g.rng.state(), replay.state());
}

// Shared edges are stored identically in both cells, border edges are straight along the
// picture border, and only inner edges consume random numbers; for every usable point count.
TEST(LineInit, SharedEdgesBordersAndRandomCounts) {
    const struct { int w, h, wn, hn; } grids[] = {
        {1, 1, 1, 1}, {300, 40, 1, 1}, {500, 90, 5, 1}, {90, 500, 1, 5},
        {400, 300, 5, 4}, {999, 999, 37, 27}, {1000, 1000, 40, 25},
    };
    for (int n : {4, 7, 10, 13, 16, 19}) {
        for (auto gr : grids) {
            Grid g;
            Settings s;
            s.line_num = n;
            line_const_init(g.lt, s);
            ASSERT_TRUE(line_init(g.lt, *g.pi, gr.w, gr.h, gr.wn, gr.hn, g.rng, 5));
            const int cw = gr.w / gr.wn, ch = gr.h / gr.hn;
            const uint64_t inner = uint64_t(gr.wn - 1) * gr.hn + uint64_t(gr.wn) * (gr.hn - 1);
            EXPECT_EQ(g.rng.draws(), inner) << gr.wn << "x" << gr.hn;
            for (int j = 0; j < gr.hn; ++j)
                for (int k = 0; k < gr.wn; ++k) {
                    const int i = j * gr.wn + k;
                    const Cell& c = (*g.pi)[i];
                    ASSERT_EQ(c.pno, i);
                    ASSERT_EQ(c.left, k > 0 ? (*g.pi)[i - 1].right
                                            : straight_vertical(n, 0, j * ch, ch));
                    ASSERT_EQ(c.top, j > 0 ? (*g.pi)[i - gr.wn].bottom
                                           : straight_horizontal(n, k * cw, 0, cw));
                    if (k == gr.wn - 1) {
                        ASSERT_EQ(c.right, straight_vertical(n, gr.w, j * ch, ch));
                    }
                    if (j == gr.hn - 1) {
                        ASSERT_EQ(c.bottom, straight_horizontal(n, k * cw, gr.h, cw));
                    }
                    // Every line runs from its start corner to its end corner (plus one pixel).
                    ASSERT_EQ(c.right[0], (Point{(k + 1) * cw, j * ch}));
                    ASSERT_EQ(c.right[n - 1], (Point{(k + 1) * cw, (j + 1) * ch + 1}));
                    ASSERT_EQ(c.bottom[0], (Point{k * cw, (j + 1) * ch}));
                    ASSERT_EQ(c.bottom[n - 1], (Point{(k + 1) * cw + 1, (j + 1) * ch}));
                    for (int l = n; l < kLinePoints; ++l) ASSERT_EQ(c.right[l], (Point{0, 0}));
                }
        }
    }
}

TEST(LineInit, SameSeedSameEdgesOtherSeedOtherEdges) {
    Settings s;
    Grid a, b, c;
    line_const_init(a.lt, s);
    b.lt = c.lt = a.lt;
    line_init(a.lt, *a.pi, 400, 300, 5, 4, a.rng, 42);
    line_init(b.lt, *b.pi, 400, 300, 5, 4, b.rng, 42);
    line_init(c.lt, *c.pi, 400, 300, 5, 4, c.rng, 43);
    bool any_other = false;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ((*a.pi)[i].right, (*b.pi)[i].right);
        EXPECT_EQ((*a.pi)[i].bottom, (*b.pi)[i].bottom);
        any_other |= (*a.pi)[i].right != (*c.pi)[i].right || (*a.pi)[i].bottom != (*c.pi)[i].bottom;
    }
    EXPECT_TRUE(any_other);
    EXPECT_EQ(a.rng.state(), b.rng.state());
}

// The coordinates are computed with a 64-bit mantissa: with cw = 3 and an across value of
// 72/216 (1/3 rounded down to a double), 3 * (1 + 1/3) is just below 4 and truncates to 3, where
// double arithmetic would round the product up to exactly 4.
TEST(LineInit, CoordinatesUseExtendedPrecision) {
    Settings s;
    for (auto& shape : s.line)
        for (int k = 1; k < 9; ++k) shape[k] = {24 * k, 72};
    Grid g;
    line_const_init(g.lt, s);
    // A seed whose first number picks a variant with the tab to the right (v < 8).
    uint32_t seed = 0;
    while (Rng(seed).next() % 16 >= 8) ++seed;
    ASSERT_TRUE(line_init(g.lt, *g.pi, 6, 5, 2, 1, g.rng, seed));
    for (int l = 1; l < 9; ++l) EXPECT_EQ((*g.pi)[0].right[l].x, 3) << l;
    volatile double y = 72.0 / 216.0;
    EXPECT_EQ(int(3.0 * (1.0 + y)), 4);  // what double arithmetic would give
}

TEST(LineInit, RefusesUnusableGrids) {
    const struct { int w, h, wn, hn; } bad[] = {
        {400, 300, 0, 4}, {400, 300, 5, 0}, {400, 300, -1, 4}, {4000, 3000, 40, 26},
        {3, 300, 5, 4}, {400, 2, 5, 4}, {0, 0, 1, 1},
    };
    for (auto b : bad) {
        Grid g;
        Settings s;
        line_const_init(g.lt, s);
        (*g.pi)[0].pno = 77;
        EXPECT_FALSE(line_init(g.lt, *g.pi, b.w, b.h, b.wn, b.hn, g.rng, 1));
        EXPECT_EQ((*g.pi)[0].pno, 77);
        EXPECT_EQ(g.rng.draws(), 0u);
    }
    Grid g;  // a table that was never built
    EXPECT_FALSE(line_init(g.lt, *g.pi, 400, 300, 5, 4, g.rng, 1));
}

TEST(Neighbours, ReportPnoOrMinusOneAtTheBorder) {
    auto pi = std::make_unique<CellTable>();
    // 3 x 2 grid; pno = 10 + index.
    for (int i = 0; i < 6; ++i) (*pi)[i].pno = 10 + i;
    const struct { int c, r, left, up, right, down; } cases[] = {
        {0, 0, -1, -1, 11, 13}, {1, 0, 10, -1, 12, 14}, {2, 0, 11, -1, -1, 15},
        {0, 1, -1, 10, 14, -1}, {2, 1, 14, 12, -1, -1},
        {3, 0, -1, -1, -1, -1}, {0, 2, -1, -1, -1, -1}, {-1, 0, -1, -1, -1, -1},
    };
    for (auto t : cases) {
        EXPECT_EQ(pno_left(*pi, 3, 2, t.c, t.r), t.left) << t.c << "," << t.r;
        EXPECT_EQ(pno_up(*pi, 3, 2, t.c, t.r), t.up) << t.c << "," << t.r;
        EXPECT_EQ(pno_right(*pi, 3, 2, t.c, t.r), t.right) << t.c << "," << t.r;
        EXPECT_EQ(pno_down(*pi, 3, 2, t.c, t.r), t.down) << t.c << "," << t.r;
    }
}
