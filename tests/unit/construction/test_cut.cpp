#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "construction/cut.h"
#include "test_cut_helpers.h"

using cut_test::make_picture;
using cut_test::make_puzzle;

namespace {
constexpr COLORREF kWhite = rgb(255, 255, 255);
constexpr double kTwoPi = 2.0 * 3.14159265358979323846;
}  // namespace

// ---- scaling ------------------------------------------------------------------------------

TEST(StretchedSize, ScalesTheLongerSideWithExtendedProducts) {
    const struct { int w, h, s, ww, hh; } cases[] = {
        {4000, 3000, 300, 299, 224},  // 0.075 rounds down as a double: 299.99.. and 224.99..
        {3000, 4000, 300, 224, 299},
        {400, 300, 500, 500, 375},    // smaller pictures are enlarged
        {1000, 1000, 500, 500, 500},  // equal sides: the width decides
        {400, 300, 0, 400, 300},      // no scaling
        {400, 300, -100, 400, 300},
        {640, 480, 1000, 1000, 750},
        {1, 5000, 300, 1, 299},  // 0.06 across is kept as one pixel; 0.06 rounds down too
    };
    for (auto c : cases)
        EXPECT_EQ(stretched_size(c.w, c.h, c.s), (Size2{c.ww, c.hh}))
            << c.w << "x" << c.h << " at " << c.s;
}

TEST(Stretch, LoadsAndScalesAFile) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("pelto_cut_" + std::to_string(getpid()));
    fs::create_directories(dir);
    auto src = make_picture(40, 30);
    const std::string file = (dir / "pic.bmp").string();
    ASSERT_TRUE(bmpsave(file, *src, 0, 0, 0, 0));

    auto pz = std::make_unique<PuzzleCore>();
    std::string path = file;
    ASSERT_EQ(stretch(*pz, path, 80), 1);
    EXPECT_EQ(path, file);  // the name is left as it was
    ASSERT_TRUE(pz->picture);
    EXPECT_EQ(pz->width, 80);
    EXPECT_EQ(pz->height, 60);
    EXPECT_EQ(pz->picture->width(), 80);
    EXPECT_EQ(pz->picture->height(), 60);
    // Colour on colour: every pixel is a source pixel, each repeated twice.
    EXPECT_EQ(pz->picture->get_pixel(0, 0), src->get_pixel(0, 0));
    EXPECT_EQ(pz->picture->get_pixel(79, 59), src->get_pixel(39, 29));
    EXPECT_EQ(pz->picture->get_pixel(21, 11), src->get_pixel(10, 5));

    path = file;
    ASSERT_EQ(stretch(*pz, path, 0), 1);
    EXPECT_EQ(pz->width, 40);
    EXPECT_EQ(cut_test::picture_difference(*pz->picture, *src), "");

    // A picture that cannot be loaded changes nothing.
    std::string missing = (dir / "none.bmp").string();
    EXPECT_EQ(stretch(*pz, missing, 300), 0);
    EXPECT_EQ(pz->width, 40);
    EXPECT_EQ(pz->picture->width(), 40);
    fs::remove_all(dir);
}

// ---- placing ------------------------------------------------------------------------------

// Board 800 x 600, desk 1600 x 1200, cells 80 x 75: slots of 160 x 150.
TEST(Arrange, FillsTheWindowThenTheBandsBelowAndRight) {
    Arrange a;
    arrange_reset(a, 80, 75, Rect{0, 0, 800, 600});
    std::vector<Point> got;
    for (int i = 0; i < 56; ++i) got.push_back(arrange_next(a, 1600, 1200));
    std::vector<Point> want;
    for (int y : {75, 225, 375})  // zone 0: 4 slots a row (560 + 160 + 80 = 800 is not below 800)
        for (int x : {80, 240, 400, 560}) want.push_back({x, y});
    for (int y : {675, 825, 975})  // zone 1, starting at (80, 675); 975 + 225 = 1200 = desk
        for (int x : {80, 240, 400, 560}) want.push_back({x, y});
    for (int y : {75, 225, 375})  // zone 2, right of the window, limited by 2 x CW = desk width
        for (int x : {880, 1040, 1200, 1360}) want.push_back({x, y});
    for (int y : {675, 825, 975, 975, 975})  // zone 3; when full, the last row again
        for (int x : {880, 1040, 1200, 1360}) want.push_back({x, y});
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], want[i]) << "slot " << i << " got " << got[i].x << "," << got[i].y;
    EXPECT_EQ(a.zone, 3);
}

TEST(Arrange, SmallDeskCutsTheBandsShort) {
    Arrange a;
    arrange_reset(a, 80, 75, Rect{0, 0, 800, 600});
    for (int i = 0; i < 12; ++i) arrange_next(a, 800, 600);
    // Zone 1 has no room below a desk as small as the window: one row, then zone 2, which
    // has no room to the right either.
    EXPECT_EQ(arrange_next(a, 800, 600), (Point{80, 675}));
    for (int i = 0; i < 3; ++i) arrange_next(a, 800, 600);
    EXPECT_EQ(arrange_next(a, 800, 600), (Point{880, 75}));
    EXPECT_EQ(a.zone, 2);
}

TEST(Scatter, StaysInTheUpperLeftOfTheWindow) {
    Rng rng(3);
    const Rect client{0, 0, 900, 700};
    const Point view{1000, 2000};
    for (int i = 0; i < 2000; ++i) {
        const uint64_t before = rng.draws();
        const Point p = scatter_position(rng, client, view);
        ASSERT_EQ(rng.draws() - before, 5u);
        ASSERT_GE(p.x - view.x, 0);
        ASSERT_LE(p.x - view.x, 900 / 5 + 2 * (900 / 6));
        ASSERT_GE(p.y - view.y, 0);
        ASSERT_LE(p.y - view.y, 700 / 5 + 2 * (700 / 4));
    }
}

TEST(Scatter, FollowsTheFiveNumbers) {
    Rng rng(11), replay(11);
    const Point p = scatter_position(rng, Rect{0, 0, 600, 400}, Point{5, 7});
    const int r1 = replay.next(), r2 = replay.next(), r3 = replay.next(), r4 = replay.next(),
              r5 = replay.next();
    const double th = std::fmod(double(r1), kTwoPi);
    EXPECT_EQ(p.x, int(std::cos(th) * (r3 % 100) + (r2 % 120) + 100 + 5));
    EXPECT_EQ(p.y, int(std::sin(th) * (r5 % 100) + (r4 % 80) + 100 + 7));
}

// A board too small for the moduli puts the pieces at the view offset instead of failing.
TEST(Scatter, TinyBoardUsesModulusOne) {
    for (Rect client : {Rect{0, 0, 0, 0}, Rect{0, 0, 5, 4}, Rect{0, 0, 3, 900}}) {
        Rng rng(8);
        const Point p = scatter_position(rng, client, Point{30, 40});
        EXPECT_EQ(p.x, 30 + client.right / 6) << client.right;
        if (client.bottom < 5) {
            EXPECT_EQ(p.y, 40 + client.bottom / 4);
        }
        EXPECT_EQ(rng.draws(), 5u);
    }
}

// ---- the cutting phase --------------------------------------------------------------------

namespace {

struct Phase {
    Settings s;
    Rng rng;
    Arrange arr;
    CutDesk desk{Rect{0, 0, 800, 600}, Point{0, 0}, 1600, 1200};
    std::unique_ptr<PuzzleCore> pz;
    Phase(int pic_w, int pic_h, int wn, int hn, uint32_t seed, int hanten, int kaiten, int seiretu) {
        s.flip = hanten;
        s.rotation = kaiten;
        s.sort_rows = seiretu;
        s.bevel = 0;
        pz = make_puzzle(pic_w, pic_h, wn, hn, s, seed, rng);
    }
};

}  // namespace

TEST(Cut, RandomOrderVisitsEveryCellOnce) {
    const struct { int w, h, wn, hn; } grids[] = {{100, 100, 1, 1}, {200, 100, 4, 2}, {300, 300, 10, 10}};
    for (auto g : grids)
        for (uint32_t seed : {1u, 9u, 300u}) {
            Phase ph(g.w, g.h, g.wn, g.hn, seed, 1, 234, 0);
            std::set<int> seen;
            while (ph.pz->cut_count < ph.pz->pmax) {
                const int a = cut(*ph.pz, ph.s, ph.rng, ph.arr, ph.desk);
                ASSERT_EQ(a, ph.pz->cut_count - 1);
                ASSERT_TRUE(ph.pz->pg[a].p);
                seen.insert(ph.pz->pg[a].pno);
            }
            EXPECT_EQ(int(seen.size()), ph.pz->pmax);
            EXPECT_EQ(*seen.begin(), 0);
            EXPECT_EQ(*seen.rbegin(), ph.pz->pmax - 1);
            EXPECT_EQ(cut(*ph.pz, ph.s, ph.rng, ph.arr, ph.desk), -1);  // nothing left
        }
}

// A cell that is already cut moves the choice to the next higher free cell, wrapping to 0.
TEST(Cut, CollisionWalksToTheNextFreeCellAndWraps) {
    // 2 x 2 grid: line_init draws 4 numbers; with hanten FALSE and kaiten FALSE each piece draws
    // its cell and five scatter numbers, so the second piece's cell is the 11th number.
    uint32_t seed = 0;
    for (;; ++seed) {
        Rng r(seed);
        int v[11];
        for (int& x : v) x = r.next();
        if (v[4] % 4 == 3 && v[10] % 4 == 3) break;
    }
    Phase ph(100, 100, 2, 2, seed, 0, 235, 0);
    cut(*ph.pz, ph.s, ph.rng, ph.arr, ph.desk);
    cut(*ph.pz, ph.s, ph.rng, ph.arr, ph.desk);
    EXPECT_EQ(ph.pz->pg[0].pno, 3);
    EXPECT_EQ(ph.pz->pg[1].pno, 0);
}

// Numbers per piece: cell (scatter only), flip (hanten), angle (kaiten not FALSE), five for
// the scatter; the flip is the parity of its number and the angle its number mod 2 pi.
TEST(Cut, DrawsItsNumbersInOrder) {
    const struct { int flip, rotation, sort_rows; uint64_t per_piece; } modes[] = {
        {1, 234, 0, 8}, {1, 236, 0, 8}, {0, 236, 0, 7}, {1, 235, 0, 7}, {0, 235, 0, 6},
        {1, 236, 1, 2}, {0, 235, 1, 0},
    };
    for (auto m : modes) {
        Phase ph(400, 300, 5, 4, 77, m.flip, m.rotation, m.sort_rows);
        Rng replay = ph.rng;
        for (int i = 0; i < 20; ++i) {
            const uint64_t before = ph.rng.draws();
            const int a = cut(*ph.pz, ph.s, ph.rng, ph.arr, ph.desk);
            ASSERT_EQ(ph.rng.draws() - before, m.per_piece);
            const Piece& p = *ph.pz->pg[a].p;
            if (!m.sort_rows) replay.next();  // the cell
            const int flip = m.flip ? (replay.next() % 2 == 0 ? 1 : 0) : 0;
            EXPECT_EQ(p.rev_flg, flip);
            const double ang = m.rotation != 235 ? std::fmod(double(replay.next()), kTwoPi) : 0.0;
            EXPECT_EQ(p.ang, ang);
            if (!m.sort_rows) {
                Rng copy = replay;
                const Point at = scatter_position(copy, ph.desk.client, ph.desk.view);
                for (int k = 0; k < 5; ++k) replay.next();
                EXPECT_EQ(p.cen, at);
            }
            ASSERT_TRUE(p.rot);  // rendered
            EXPECT_EQ(p.R.left, p.cen.x - p.width / 2);
        }
    }
}

// In rows: cells in index order, the view offset reset, the first piece at (cw, ch).
TEST(Cut, ArrangementTakesCellsInOrder) {
    Phase ph(400, 300, 5, 4, 1, 1, 236, 1);
    ph.desk.view = Point{300, 200};
    for (int i = 0; i < 20; ++i) {
        const int a = cut(*ph.pz, ph.s, ph.rng, ph.arr, ph.desk);
        EXPECT_EQ(ph.pz->pg[a].pno, i);
        if (i == 0) {
            EXPECT_EQ(ph.pz->pg[a].p->cen, (Point{80, 75}));
            EXPECT_EQ(ph.desk.view, (Point{0, 0}));
        }
    }
    EXPECT_EQ(ph.pz->pg[4].p->cen, (Point{80, 225}));
}

TEST(Cut, FirstPieceClearsThePieceNumbers) {
    Phase ph(200, 100, 4, 2, 5, 0, 235, 0);
    for (int i = 0; i < kMaxPieces; ++i) ph.pz->pg[i].pno = 5;
    cut(*ph.pz, ph.s, ph.rng, ph.arr, ph.desk);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(ph.pz->pg[i].pno, -1);
    EXPECT_EQ(ph.pz->pg[8].pno, 5);  // beyond pmax untouched
}

TEST(Cut, RefusesAPuzzleWithoutPieces) {
    Phase ph(200, 100, 4, 2, 5, 0, 235, 0);
    ph.pz->pmax = 0;
    EXPECT_EQ(cut(*ph.pz, ph.s, ph.rng, ph.arr, ph.desk), -1);
    ph.pz->pmax = 8;
    ph.pz->picture.reset();
    EXPECT_EQ(cut(*ph.pz, ph.s, ph.rng, ph.arr, ph.desk), -1);
    EXPECT_EQ(ph.pz->cut_count, 0);
}

// ---- one cell -----------------------------------------------------------------------------

// Cells of 80 x 75: a 160 x 160 square; the top-left cell's square starts at (-40, -42).
TEST(CutPiece, TopLeftCellSquareAndOffsets) {
    Settings s;
    Rng rng;
    auto pz = make_puzzle(400, 300, 5, 4, s, 3, rng);
    const CellSquare q = cell_square(*pz, 0);
    EXPECT_EQ(q.e, 160);
    EXPECT_EQ(q.sx0, -40);
    EXPECT_EQ(q.sy0, -42);
    EXPECT_EQ(q.dx, 40);
    EXPECT_EQ(q.dy, 42);

    PieceEntry e;
    e.p = std::make_unique<Piece>();
    e.joined = e.in_tray = 1;
    ASSERT_TRUE(cut_piece(*pz, s.line_num, 0, e));
    const auto whole = e.p->whole_pic0();
    const BitMap& pic = *whole;
    ASSERT_EQ(pic.width(), 160);
    ASSERT_EQ(pic.height(), 160);
    EXPECT_EQ(e.p->width0, 160);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x)
            if (x < 40 || y < 42) {
                ASSERT_EQ(pic.get_pixel(x, y), kWhite) << x << "," << y;
            }
    // The cell away from its neighbours' tabs (up to 0.4 cells deep) is the picture.
    for (int y = 1; y < 44; ++y)
        for (int x = 1; x < 47; ++x)
            ASSERT_EQ(pic.get_pixel(x + 40, y + 42), pz->picture->get_pixel(x, y));
    EXPECT_EQ(e.diff_x0, 200 - 40);
    EXPECT_EQ(e.diff_y0, 150 - 37);
    EXPECT_EQ(e.diff_x1, e.diff_x0);
    EXPECT_EQ(e.diff_y1, e.diff_y0);
    EXPECT_EQ(e.joined, 0);
    EXPECT_EQ(e.in_tray, 0);

    // Flipped: mirrored picture, offset from the other side.
    PieceEntry f;
    f.p = std::make_unique<Piece>();
    f.p->rev_flg = 1;
    ASSERT_TRUE(cut_piece(*pz, s.line_num, 0, f));
    EXPECT_EQ(f.diff_x0, 400 - 160);
    const auto mirrored = f.p->whole_pic0();
    for (int y = 0; y < 160; y += 7)
        for (int x = 0; x < 160; ++x)
            ASSERT_EQ(mirrored->get_pixel(159 - x, y), pic.get_pixel(x, y));
}

// A 1 x 1 grid: the whole picture inside a straight outline, in a square twice the longer side.
TEST(CutPiece, SingleCellIsTheWholePicture) {
    Settings s;
    Rng rng;
    auto pz = make_puzzle(100, 60, 1, 1, s, 1, rng);
    auto pic = cut_cell_picture(*pz, s.line_num, 0);
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->width(), 200);
    const int ox = 50, oy = 70;  // (e - w) / 2, (e - h) / 2
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const int px = x - ox, py = y - oy;
            // The outline runs along column 0 and row 0 of the picture, and just outside it on
            // the right and bottom.
            const bool inside = px >= 1 && px < 100 && py >= 1 && py < 60;
            ASSERT_EQ(pic->get_pixel(x, y), inside ? pz->picture->get_pixel(px, py) : kWhite)
                << px << "," << py;
        }
}

TEST(CutPiece, RefusesBadArguments) {
    Settings s;
    Rng rng;
    auto pz = make_puzzle(200, 100, 4, 2, s, 1, rng);
    PieceEntry e;
    EXPECT_FALSE(cut_piece(*pz, 10, 0, e));  // no piece
    e.p = std::make_unique<Piece>();
    EXPECT_FALSE(cut_piece(*pz, 10, 8, e));
    EXPECT_FALSE(cut_piece(*pz, 10, -1, e));
    EXPECT_FALSE(e.p->pic0);
    // A line count the drawing cannot use is lowered to one it can.
    EXPECT_TRUE(cut_piece(*pz, 11, 1, e));
}

// ---- groups -------------------------------------------------------------------------------

TEST(JointPiece, TwoCellsSideBySideWithoutASeam) {
    Settings s;
    Rng rng;
    auto pz = make_puzzle(400, 300, 5, 4, s, 21, rng);
    pz->pi[7].pno = 6;  // cells 6 and 7: row 1, columns 1 and 2
    pz->pg[2].p = std::make_unique<Piece>();
    ASSERT_TRUE(joint_piece(*pz, s.line_num, 6, 2));
    const PieceEntry& e = pz->pg[2];
    const auto whole = e.p->whole_pic0();
    const BitMap& pic = *whole;
    ASSERT_EQ(pic.width(), 240);
    ASSERT_EQ(pic.height(), 150);
    // Block at (80, 75), 160 x 75; bitmap from (40, 38).
    EXPECT_EQ(e.diff_x0, 200 - 80 - 80);
    EXPECT_EQ(e.diff_y0, 150 - 37 - 75);
    EXPECT_EQ(e.joined, 1);
    // Across the middle of the block, clear of the outer lines' tabs (0.4 cells), the picture
    // runs on without the line between the two cells.
    for (int y = 75 + 31; y < 150 - 31; ++y)
        for (int x = 80 + 33; x < 240 - 33; ++x)
            ASSERT_EQ(pic.get_pixel(x - 40, y - 38), pz->picture->get_pixel(x, y)) << x << "," << y;
    // Far corners are outside.
    EXPECT_EQ(pic.get_pixel(0, 0), kWhite);
    EXPECT_EQ(pic.get_pixel(239, 149), kWhite);
}

TEST(JointPiece, RefusesAnUnknownGroup) {
    Settings s;
    Rng rng;
    auto pz = make_puzzle(200, 100, 4, 2, s, 1, rng);
    pz->pg[0].p = std::make_unique<Piece>();
    EXPECT_FALSE(joint_piece(*pz, 10, 99, 0));
    EXPECT_FALSE(joint_piece(*pz, 10, 0, -1));
    EXPECT_FALSE(joint_piece(*pz, 10, 0, 1));  // entry without a piece
    EXPECT_FALSE(group_block(*pz, 99).found);
}
