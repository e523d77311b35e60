// Lines, Bezier chains, flood fill, frames and ellipses on a BitMap.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "graphics/bitmap.h"
#include "tests/unit/graphics/test_bitmap_art.h"

using namespace bitmap_art;

namespace {

using PixelSet = std::set<std::pair<int, int>>;

PixelSet pixels_of(const BitMap& bm, uint32_t word) {
    PixelSet s;
    for (int y = 0; y < bm.height(); ++y)
        for (int x = 0; x < bm.width(); ++x)
            if (bm.row(y)[x] == word) s.insert({x, y});
    return s;
}

// True when every pixel of s can be reached from every other through 8-neighbours in s.
bool eight_connected(const PixelSet& s) {
    if (s.empty()) return true;
    PixelSet seen{*s.begin()};
    std::deque<std::pair<int, int>> todo{*s.begin()};
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop_front();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                std::pair<int, int> n{x + dx, y + dy};
                if (s.count(n) && seen.insert(n).second) todo.push_back(n);
            }
    }
    return seen.size() == s.size();
}

// ---- lines ------------------------------------------------------------------------------------

TEST(Polyline, LastPixelOfTheChainIsNotDrawn) {
    BitMap bm(0, 8, 4, "T", 1);
    paint(bm, rows({"WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW"}));
    const Point pts[] = {{1, 0}, {6, 0}, {6, 3}, {2, 3}};
    EXPECT_EQ(bm.polyline(pts, 4, "T", 1), 1);
    EXPECT_EQ(art(bm), rows({"WKKKKKKW", "WWWWWWKW", "WWWWWWKW", "WWWKKKKW"}));

    // One point or none draws nothing.
    BitMap one(0, 2, 1, "T", 1);
    paint(one, rows({"WW"}));
    one.polyline(pts, 1, "T", 1);
    EXPECT_EQ(art(one), rows({"WW"}));
}

TEST(Polyline, FarAwayEndPointsAreClippedWithoutWalkingThem) {
    BitMap bm(0, 6, 6, "T", 1);
    bm.pat_blt(0, 0, 6, 6, rgb(255, 255, 255), "T", 1);
    const Point diag[] = {{-1000000000, -1000000000}, {1000000000, 1000000000}};
    bm.polyline(diag, 2, "T", 1);
    EXPECT_EQ(art(bm), rows({"KWWWWW", "WKWWWW", "WWKWWW", "WWWKWW", "WWWWKW", "WWWWWK"}));

    const Point extreme[] = {{INT32_MIN, 2}, {INT32_MAX, 3}, {INT32_MAX, INT32_MIN}};
    bm.set_pen(rgb(255, 0, 0), "T", 1);
    bm.polyline(extreme, 3, "T", 1);  // must finish at once and stay inside
    for (int x = 0; x < 6; ++x) EXPECT_NE(bm.row(2)[x] == 0xFF0000, bm.row(3)[x] == 0xFF0000);
}

TEST(Polyline, WidePenDrawsARoundDotAlongTheLine) {
    BitMap bm(0, 9, 7, "T", 1);
    bm.pat_blt(0, 0, 9, 7, rgb(255, 255, 255), "T", 1);
    bm.set_pen(rgb(0, 0, 255), 3, "T", 1);
    const Point pts[] = {{2, 3}, {7, 3}};
    bm.polyline(pts, 2, "T", 1);
    EXPECT_EQ(art(bm), rows({"WWWWWWWWW", "WWWWWWWWW", "WBBBBBBBW", "WBBBBBBBW", "WBBBBBBBW",
                             "WWWWWWWWW", "WWWWWWWWW"}));
    // Width 5 rounds its corners; a dot at the picture's corner is clipped.
    BitMap dot(0, 5, 5, "T", 1);
    dot.pat_blt(0, 0, 5, 5, rgb(255, 255, 255), "T", 1);
    dot.set_pen(rgb(255, 0, 0), 5, "T", 1);
    const Point one[] = {{2, 2}, {3, 2}};
    dot.polyline(one, 2, "T", 1);
    EXPECT_EQ(art(dot), rows({"WRRRW", "RRRRR", "RRRRR", "RRRRR", "WRRRW"}));
    dot.set_pen(rgb(0, 0, 0), 4, "T", 1);
    const Point corner[] = {{0, 0}, {1, 0}};
    dot.polyline(corner, 2, "T", 1);
    EXPECT_EQ(art(dot), rows({"KKRRW", "KRRRR", "RRRRR", "RRRRR", "WRRRW"}));
    // An absurd width is capped and still only visits the picture.
    dot.set_pen(rgb(0, 0, 255), INT32_MAX, "T", 1);
    EXPECT_EQ(dot.pen_width(), 4096);
    dot.polyline(corner, 2, "T", 1);
    EXPECT_EQ(art(dot), rows({"BBBBB", "BBBBB", "BBBBB", "BBBBB", "BBBBB"}));
}

TEST(FrameRect, OutlinesAllFourSides) {
    BitMap bm(0, 6, 5, "T", 1);
    bm.pat_blt(0, 0, 6, 5, rgb(255, 255, 255), "T", 1);
    EXPECT_EQ(bm.frame_rect(1, 1, 4, 3, "T", 1), 1);
    EXPECT_EQ(art(bm), rows({"WWWWWW", "WKKKKW", "WKWWKW", "WKKKKW", "WWWWWW"}));
}

// ---- Bezier chains ----------------------------------------------------------------------------

TEST(PolyBezier, StraightChainsDrawTheLineWithoutItsLastPixel) {
    BitMap bm(0, 8, 3, "T", 1);
    bm.pat_blt(0, 0, 8, 3, rgb(255, 255, 255), "T", 1);
    const Point straight[] = {{1, 1}, {3, 1}, {4, 1}, {6, 1}};
    EXPECT_EQ(bm.poly_bezier(straight, 4, "T", 1), 1);
    EXPECT_EQ(art(bm), rows({"WWWWWWWW", "WKKKKKWW", "WWWWWWWW"}));

    // The border lines of a puzzle are chains whose points all sit on the start except the
    // last: the degenerate curves draw nothing and the last one draws the plain line.
    BitMap b2(0, 8, 3, "T", 1);
    b2.pat_blt(0, 0, 8, 3, rgb(255, 255, 255), "T", 1);
    Point border[10];
    for (Point& p : border) p = {1, 1};
    border[9] = {7, 1};
    b2.poly_bezier(border, 10, "T", 1);
    EXPECT_EQ(art(b2), rows({"WWWWWWWW", "WKKKKKKW", "WWWWWWWW"}));

    // A single point draws nothing.
    b2.poly_bezier(border, 1, "T", 1);
    EXPECT_EQ(art(b2), rows({"WWWWWWWW", "WKKKKKKW", "WWWWWWWW"}));
}

TEST(PolyBezier, CurvesAreEightConnectedAndSkipOnlyTheChainsLastPixel) {
    std::mt19937 rng(777);
    // Control points inside the picture keep the whole chain visible.
    std::uniform_int_distribution<int> cx(0, 60), cy(0, 55);
    for (int n = 0; n < 200; ++n) {
        SCOPED_TRACE(n);
        std::vector<Point> pts(7);
        for (Point& p : pts) p = {cx(rng), cy(rng)};
        BitMap bm(n % 2 ? 2 : 0, 61, 56, "T", 1);
        bm.pat_blt(0, 0, 61, 56, rgb(255, 255, 255), "T", 1);
        bm.poly_bezier(pts.data(), 7, "T", 1);
        PixelSet drawn = pixels_of(bm, 0);
        EXPECT_TRUE(drawn.count({pts[0].x, pts[0].y}));
        EXPECT_TRUE(drawn.count({pts[3].x, pts[3].y}));  // the joint between the curves
        // The end is left out; adding it must keep the line connected (it is next to the rest).
        PixelSet with_end = drawn;
        with_end.insert({pts[6].x, pts[6].y});
        EXPECT_TRUE(eight_connected(with_end));
        // The line follows the true curves: every drawn pixel lies near them and every point
        // of them (away from the undrawn end) lies near a drawn pixel.
        std::vector<std::pair<double, double>> curve;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i <= 600; ++i) {
                const double t = i / 600.0, u = 1 - t;
                const Point* q = &pts[size_t(3 * c)];
                auto at = [&](int32_t Point::*m) {
                    return u * u * u * (q[0].*m) + 3 * u * u * t * (q[1].*m) + 3 * u * t * t * (q[2].*m) +
                           t * t * t * (q[3].*m);
                };
                curve.push_back({at(&Point::x), at(&Point::y)});
            }
        auto near = [](double ax, double ay, double bx, double by) {
            return (ax - bx) * (ax - bx) + (ay - by) * (ay - by) <= 1.5 * 1.5;
        };
        for (auto [x, y] : drawn) {
            bool ok = false;
            for (size_t i = 0; i < curve.size() && !ok; ++i) ok = near(x, y, curve[i].first, curve[i].second);
            EXPECT_TRUE(ok) << "stray pixel " << x << "," << y;
        }
        for (auto [cx2, cy2] : curve) {
            if (near(cx2, cy2, pts[6].x, pts[6].y)) continue;
            bool ok = false;
            for (auto it = drawn.begin(); it != drawn.end() && !ok; ++it) ok = near(it->first, it->second, cx2, cy2);
            EXPECT_TRUE(ok) << "curve point " << cx2 << "," << cy2 << " not drawn";
        }
    }
}

// The cut lines of one cell, built the way the puzzle builds them: four chains of ten points
// (three curves each), a tab shape scaled to the cell, and one extra pixel on the last point of
// every line so that the outline closes at the corners.
struct Cell {
    std::vector<Point> left, top, right, bottom;
};

// A tab along the edge: (along, across) in units of the edge, across 0 at both ends.
const double kTab[10][2] = {{0, 0},        {0.30, 0.02},  {0.42, 0.03}, {0.37, 0.16}, {0.32, 0.28},
                            {0.68, 0.28},  {0.63, 0.16},  {0.58, 0.03}, {0.70, 0.02}, {1, 0}};
const double kWave[10][2] = {{0, 0},       {0.1, -0.2},  {0.2, 0.25}, {0.35, 0.05}, {0.45, -0.12},
                             {0.55, 0.12}, {0.65, -0.05}, {0.8, -0.25}, {0.9, 0.2},  {1, 0}};

Cell make_cell(int col, int row, int cw, int ch, const double (*shape)[2], double sign[4]) {
    Cell c;
    auto vertical = [&](int k, double s) {  // left/right line at column k, top to bottom
        std::vector<Point> v;
        for (int l = 0; l < 10; ++l)
            v.push_back({int32_t(cw * (k + s * shape[l][1])), int32_t(ch * (row + shape[l][0]))});
        v.back().y += 1;
        return v;
    };
    auto horizontal = [&](int j, double s) {  // top/bottom line at row j, left to right
        std::vector<Point> v;
        for (int l = 0; l < 10; ++l)
            v.push_back({int32_t(cw * (col + shape[l][0])), int32_t(ch * (j + s * shape[l][1]))});
        v.back().x += 1;
        return v;
    };
    c.left = vertical(col, sign[0]);
    c.top = horizontal(row, sign[1]);
    c.right = vertical(col + 1, sign[2]);
    c.bottom = horizontal(row + 1, sign[3]);
    return c;
}

// Cuts the middle cell out of a 3 x 3 grid as the puzzle does: white outline on grey, then a
// white border fill from a corner. The cell's inside must keep its grey, and the outline must
// be one 8-connected ring.
TEST(PolyBezier, OutlineOfFourChainsStopsAFourConnectedFill) {
    struct Case {
        int cw, ch;
        const double (*shape)[2];
        double sign[4];
    };
    const Case cases[] = {
        {80, 75, kTab, {1, 1, 1, 1}},    {80, 75, kTab, {-1, -1, -1, -1}}, {80, 75, kTab, {1, -1, -1, 1}},
        {40, 30, kTab, {-1, 1, 1, -1}},  {13, 11, kTab, {1, 1, -1, -1}},   {150, 97, kTab, {-1, 1, -1, 1}},
        {61, 43, kWave, {1, 1, 1, 1}},   {61, 43, kWave, {-1, 1, -1, 1}},  {200, 31, kWave, {1, -1, 1, -1}},
        {9, 9, kWave, {1, 1, 1, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.cw << "x" << k.ch << " signs " << k.sign[0] << k.sign[1]
                                        << k.sign[2] << k.sign[3]);
        double sign[4] = {k.sign[0], k.sign[1], k.sign[2], k.sign[3]};
        Cell cell = make_cell(1, 1, k.cw, k.ch, k.shape, sign);
        const int w = 3 * k.cw + 2, h = 3 * k.ch + 2;
        BitMap bm(0, w, h, "T", 1);
        bm.pat_blt(0, 0, w, h, rgb(128, 128, 128), "T", 1);
        bm.set_pen(rgb(255, 255, 255), "T", 1);
        for (auto* line : {&cell.left, &cell.top, &cell.right, &cell.bottom})
            bm.poly_bezier(line->data(), 10, "T", 1);
        PixelSet outline = pixels_of(bm, 0xFFFFFF);
        EXPECT_TRUE(eight_connected(outline));

        bm.set_brush(rgb(255, 255, 255), "T", 1);
        EXPECT_EQ(bm.flood_fill(0, 0, rgb(255, 255, 255), FLOODFILLBORDER, "T", 1), 1);
        const int cx = k.cw + k.cw / 2, cy = k.ch + k.ch / 2;
        EXPECT_EQ(bm.get_pixel(cx, cy), rgb(128, 128, 128)) << "the fill leaked into the cell";
        // A fill from the centre turns the cell red and reaches no picture edge. For the plain
        // tab shape every grey pixel belongs to the cell (the wave's lines may cross, and tiny
        // cells pinch single pixels off at their corners).
        bm.set_brush(rgb(255, 0, 0), "T", 1);
        bm.flood_fill(cx, cy, rgb(255, 255, 255), FLOODFILLBORDER, "T", 1);
        if (k.shape == kTab && k.cw >= 20) {
            EXPECT_TRUE(pixels_of(bm, 0x808080).empty());
        }
        for (int x = 0; x < w; ++x) EXPECT_NE(bm.row(0)[x], 0xFF0000u);
        // And the grey area really covers the cell's middle third.
        for (int y = k.ch + k.ch / 3; y < k.ch + 2 * k.ch / 3; ++y)
            for (int x = k.cw + k.cw / 3; x < k.cw + 2 * k.cw / 3; ++x)
                ASSERT_EQ(bm.row(y)[x], 0xFF0000u) << x << "," << y;
    }
}

// ---- flood fill -------------------------------------------------------------------------------

TEST(FloodFill, BorderFillSpreadsFourConnectedUpToTheBorderColour) {
    for (int type : {0, 2}) {
        SCOPED_TRACE(type);
        // A diamond whose border is joined only diagonally.
        Pic bm({"WWWWWWW",
                "WWWKWWW",
                "WWKGKWW",
                "WKGRGKW",
                "WWKGKWW",
                "WWWKWWW"}, type);
        bm.set_brush(rgb(0, 0, 255), "T", 1);
        EXPECT_EQ(bm.flood_fill(3, 3, rgb(0, 0, 0), FLOODFILLBORDER, "T", 1), 1);
        // Every colour but the border's is filled, and nothing slips out between the
        // diagonal steps.
        EXPECT_EQ(art(bm), rows({"WWWWWWW",
                                 "WWWKWWW",
                                 "WWKBKWW",
                                 "WKBBBKW",
                                 "WWKBKWW",
                                 "WWWKWWW"}));
    }
}

TEST(FloodFill, SurfaceFillReplacesOnlyTheConnectedAreaOfTheColour) {
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        const bool mask = type == 1;
        Pic bm({"WWKWW",
                "WKWKW",
                "KWWWK",
                "WKWKW"}, type);
        bm.set_brush(mask ? rgb(0, 0, 0) : rgb(255, 0, 0), "T", 1);
        EXPECT_EQ(bm.flood_fill(2, 2, rgb(255, 255, 255), FLOODFILLSURFACE, "T", 1), 1);
        const char f = mask ? 'K' : 'R';
        std::vector<std::string> expect = rows({"WWKWW", "WKfKW", "KfffK", "WKfKW"});
        for (auto& r : expect)
            for (char& ch : r)
                if (ch == 'f') ch = f;
        EXPECT_EQ(art(bm), expect);
    }
}

TEST(FloodFill, StartPointsThatFillNothingSucceedAndChangeNothing) {
    struct Case {
        int x, y;
        COLORREF colour;
        int type;
    };
    const Case cases[] = {
        {-1, 0, rgb(0, 0, 0), FLOODFILLBORDER},   {0, -1, rgb(0, 0, 0), FLOODFILLBORDER},
        {4, 0, rgb(0, 0, 0), FLOODFILLSURFACE},   {0, 3, rgb(0, 0, 0), FLOODFILLSURFACE},
        {1, 1, rgb(0, 0, 0), FLOODFILLBORDER},    // on the border colour
        {0, 0, rgb(0, 0, 0), FLOODFILLSURFACE},   // not on the surface colour
        {0, 0, rgb(255, 0, 0), FLOODFILLSURFACE}, // surface already has the brush colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " type " << c.type);
        Pic bm({"RRRR", "RKKR", "RRRR"});
        bm.set_brush(rgb(255, 0, 0), "T", 1);
        EXPECT_EQ(bm.flood_fill(c.x, c.y, c.colour, c.type, "T", 1), 1);
        EXPECT_EQ(art(bm), rows({"RRRR", "RKKR", "RRRR"}));
    }
}

TEST(FloodFill, LargeAreasAndLongWindingPathsNeedNoDeepRecursion) {
    // The whole of a 4000 x 3000 picture.
    BitMap big(0, 4000, 3000, "T", 1);
    big.set_brush(rgb(0, 255, 0), "T", 1);
    EXPECT_EQ(big.flood_fill(1234, 2345, rgb(255, 255, 255), FLOODFILLBORDER, "T", 1), 1);
    for (int y = 0; y < 3000; y += 7)
        for (int x = 0; x < 4000; x += 3) ASSERT_EQ(big.row(y)[x], 0x00FF00u);
    EXPECT_EQ(big.row(2999)[3999], 0x00FF00u);

    // A serpentine: walls on every odd column, open alternately at the bottom and the top.
    const int n = 1001;
    BitMap maze(2, n, n, "T", 1);
    maze.pat_blt(0, 0, n, n, rgb(255, 255, 255), "T", 1);
    for (int x = 1; x < n; x += 2) {
        const bool open_bottom = (x / 2) % 2 == 0;
        maze.pat_blt(x, open_bottom ? 0 : 1, 1, n - 1, rgb(0, 0, 0), "T", 1);
    }
    maze.set_brush(rgb(255, 0, 0), "T", 1);
    maze.flood_fill(0, 0, rgb(255, 255, 255), FLOODFILLSURFACE, "T", 1);
    EXPECT_TRUE(pixels_of(maze, 0xFFFFFF).empty());
    EXPECT_EQ(maze.get_pixel(n - 1, n - 1), rgb(255, 0, 0));
    EXPECT_EQ(maze.get_pixel(1, 0), rgb(0, 0, 0));
}

// ---- ellipse ----------------------------------------------------------------------------------

TEST(Ellipse, OutlineWithThePenAndInsideWithTheBrush) {
    struct Case {
        int l, t, r, b;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {1, 1, 6, 6, rows({"WWWWWWWWWW", "WWKKKWWWWW", "WKRRRKWWWW", "WKRRRKWWWW", "WKRRRKWWWW",
                           "WWKKKWWWWW", "WWWWWWWWWW"})},
        {1, 0, 9, 6, rows({"WWWKKKKWWW", "WWKRRRRKWW", "WKRRRRRRKW", "WKRRRRRRKW", "WWKRRRRKWW",
                           "WWWKKKKWWW", "WWWWWWWWWW"})},
    };
    for (const Case& c : cases) {
        BitMap bm(0, 10, 7, "T", 1);
        bm.pat_blt(0, 0, 10, 7, rgb(255, 255, 255), "T", 1);
        bm.set_brush(rgb(255, 0, 0), "T", 1);
        EXPECT_EQ(bm.ellipse(c.l, c.t, c.r, c.b, "T", 1), 1);
        EXPECT_EQ(art(bm), c.expected);
    }
}

// A hollow brush outlines only: what lay inside stays (a marked text stays readable).
TEST(Ellipse, AHollowBrushLeavesTheInsideAlone) {
    BitMap bm(0, 10, 7, "T", 1);
    bm.pat_blt(0, 0, 10, 7, rgb(0, 255, 0), "T", 1);
    bm.set_brush(rgb(255, 0, 0), "T", 1);
    bm.set_hollow_brush();
    bm.ellipse(1, 1, 6, 6, "T", 1);
    EXPECT_EQ(art(bm), rows({"GGGGGGGGGG", "GGKKKGGGGG", "GKGGGKGGGG", "GKGGGKGGGG", "GKGGGKGGGG",
                             "GGKKKGGGGG", "GGGGGGGGGG"}));
    // Setting a brush again fills again.
    bm.set_brush(rgb(255, 0, 0), "T", 1);
    bm.ellipse(1, 1, 6, 6, "T", 1);
    EXPECT_EQ(bm.get_pixel(3, 3), rgb(255, 0, 0));
}

TEST(Ellipse, StaysInsideTheBoxAndTouchesAllFourSides) {
    struct Box {
        int l, t, r, b;
    };
    const Box boxes[] = {{2, 3, 30, 15}, {0, 0, 31, 17}, {5, 1, 6, 9}, {1, 1, 3, 2},
                         {-10, -4, 25, 30}, {28, 2, 3, 14} /* reversed corners */};
    for (const Box& bx : boxes) {
        SCOPED_TRACE(testing::Message() << bx.l << "," << bx.t << "," << bx.r << "," << bx.b);
        BitMap bm(0, 34, 20, "T", 1);
        bm.pat_blt(0, 0, 34, 20, rgb(255, 255, 255), "T", 1);
        bm.set_brush(rgb(0, 0, 255), "T", 1);
        bm.ellipse(bx.l, bx.t, bx.r, bx.b, "T", 1);
        const int l = std::min(bx.l, bx.r), r = std::max(bx.l, bx.r);
        const int t = std::min(bx.t, bx.b), b = std::max(bx.t, bx.b);
        PixelSet pen = pixels_of(bm, 0), brush = pixels_of(bm, 0x0000FF);
        ASSERT_FALSE(pen.empty());
        const bool whole = l >= 0 && t >= 0 && r <= 34 && b <= 20;
        if (whole) {
            int minx = 99, maxx = -99, miny = 99, maxy = -99;
            for (auto [x, y] : pen) {
                minx = std::min(minx, x), maxx = std::max(maxx, x);
                miny = std::min(miny, y), maxy = std::max(maxy, y);
            }
            EXPECT_EQ(minx, l);
            EXPECT_EQ(maxx, r - 1);
            EXPECT_EQ(miny, t);
            EXPECT_EQ(maxy, b - 1);
            EXPECT_TRUE(eight_connected(pen));
        }
        // Mirror symmetric about the box centre, where the mirror image is inside the picture.
        for (auto [x, y] : pen) {
            int mx = l + r - 1 - x, my = t + b - 1 - y;
            if (mx >= 0 && mx < 34) {
                EXPECT_TRUE(pen.count({mx, y})) << x << "," << y;
            }
            if (my >= 0 && my < 20) {
                EXPECT_TRUE(pen.count({x, my})) << x << "," << y;
            }
        }
        // The brush never touches the outside: its 4-neighbours are brush or pen.
        for (auto [x, y] : brush)
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= 34 || ny >= 20) continue;
                EXPECT_NE(bm.row(ny)[nx], 0xFFFFFFu) << x << "," << y;
            }
    }
}

}  // namespace
