// Jig: grid sizing, construction from a picture file, the cutting steps, reassembly of the cut
// pieces, the space-key tour and destruction.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "construction/cut.h"
#include "construction/cutline.h"
#include "construction/jig.h"
#include "base/trace.h"

namespace {

// ---- grid sizing ----

struct GridCase {
    int32_t width, height, n;
    JigGrid want;  // w_num, h_num, width, height, pmax
};

TEST(JigGrid, SizesTheGridFromThePieceCount) {
    const GridCase cases[] = {
        {400, 300, 20, {5, 4, 400, 300, 20}},    // cells of 80 x 75
        {400, 300, 12, {4, 3, 400, 300, 12}},    // cells of 100 x 100
        {300, 30, 4, {6, 1, 300, 30, 6}},        // neither correction applies
        {403, 302, 20, {5, 4, 400, 300, 20}},    // the right columns and bottom rows are lost
        {600, 300, 24, {8, 3, 600, 300, 24}},    // one column short: a column is added
        {300, 600, 24, {3, 8, 300, 600, 24}},    // one row short: a row is added
        {1000, 1000, 1000, {31, 31, 992, 992, 961}},  // 32 x 32 is too many: one row and column less
        {1000, 750, 1000, {37, 27, 999, 729, 999}},
        {400, 300, 1, {1, 1, 400, 300, 1}},
        {400, 300, 0, {1, 1, 400, 300, 1}},      // no count counts as one piece
        // A picture with fewer pixels than pieces: never a cell of no pixel.
        {20, 20, 600, {20, 20, 20, 20, 400}},
        // Raising the short side to one row must not exceed the tables.
        {3000, 2, 1000, {1000, 1, 3000, 2, 1000}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jig_grid(c.width, c.height, c.n), c.want) << c.width << "x" << c.height << " n=" << c.n;
}

TEST(JigGrid, AlwaysFitsTheTablesWithWholeCells) {
    const int32_t sizes[] = {1, 2, 3, 7, 30, 199, 300, 640, 1000, 4000};
    const int32_t counts[] = {1, 4, 10, 20, 50, 75, 100, 150, 200, 250, 300, 400, 500, 600, 999, 1000};
    for (int32_t w : sizes)
        for (int32_t h : sizes)
            for (int32_t n : counts) {
                const JigGrid g = jig_grid(w, h, n);
                SCOPED_TRACE(testing::Message() << w << "x" << h << " n=" << n);
                ASSERT_GE(g.w_num, 1);
                ASSERT_GE(g.h_num, 1);
                ASSERT_LE(g.pmax, 1000);
                ASSERT_EQ(g.pmax, g.w_num * g.h_num);
                ASSERT_GE(g.width / g.w_num, 1);
                ASSERT_GE(g.height / g.h_num, 1);
                ASSERT_EQ(g.width % g.w_num, 0);
                ASSERT_EQ(g.height % g.h_num, 0);
                ASSERT_LE(g.width, w);
                ASSERT_GT(g.width, w - g.w_num);
            }
}

// ---- puzzles built from picture files ----

class JigTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = testing::TempDir() + "jig_test_" + testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir_);
        s_.stretch_size = 0;
        s_.piece_num = 20;
        s_.bevel = 0;
        line_const_init(lines_, s_);
        desk_.client = Rect{0, 0, 800, 600};
        desk_.desk_w = 1600;
        desk_.desk_h = 1200;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Writes a w x h picture whose colours vary from pixel to pixel and returns its path.
    std::string picture(int w, int h, const char* name = "pic.bmp",
                        uint32_t (*colour)(int x, int y) = nullptr) {
        BitMap bm(0, w, h, "test", __LINE__);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bm.row(y)[x] = colour ? colour(x, y) : (uint32_t(x * 7 + y * 13) & 0xFF) << 16 | uint32_t(x & 0xFF) << 8 | uint32_t(y & 0xFF);
        const std::string path = dir_ + "/" + name;
        EXPECT_TRUE(bmpsave(path, bm, 0, 0, 0, 0));
        return path;
    }

    std::unique_ptr<Jig> make(std::string path, uint32_t seed = 1234) {
        return std::make_unique<Jig>(ctx(), path, seed);
    }
    JigContext ctx() { return JigContext{s_, lines_, desk_, rgb(3, 3, 3), rgb(250, 251, 252)}; }

    void cut_all(Jig& j) {
        while (j.cutting()) ASSERT_GE(j.cut_next().index, 0);
    }

    std::string dir_;
    Settings s_;
    LineTable lines_;
    CutDesk desk_;
};

TEST_F(JigTest, ConstructionSizesTheGridAndResetsTheView) {
    desk_.view = Point{7, 9};
    auto j = make(picture(403, 302));
    EXPECT_EQ(desk_.view, (Point{0, 0}));
    EXPECT_EQ(j->w_num, 5);
    EXPECT_EQ(j->h_num, 4);
    EXPECT_EQ(j->width, 400);
    EXPECT_EQ(j->height, 300);
    EXPECT_EQ(j->pmax, 20);
    EXPECT_EQ(j->cut_count, 0);
    EXPECT_EQ(j->picture->width(), 403);  // the scaled picture keeps its size
    for (int k = 0; k < 20; ++k) EXPECT_EQ(j->pi[size_t(k)].pno, k);
    EXPECT_EQ(j->built_piece_num, 20);
    EXPECT_EQ(j->built_stretch_sz, 0);
}

TEST_F(JigTest, PureBlackAndWhiteAreReplaced) {
    auto colour = [](int x, int y) -> uint32_t {
        if ((x + y) % 3 == 0) return 0x000000;
        if ((x + y) % 3 == 1) return 0xFFFFFF;
        return 0x123456;
    };
    auto j = make(picture(41, 30, "bw.bmp", colour));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 41; ++x) {
            const uint32_t want = (x + y) % 3 == 0 ? 0x030303u : (x + y) % 3 == 1 ? 0xFAFBFCu : 0x123456u;
            ASSERT_EQ(j->picture->row(y)[x] & 0xFFFFFFu, want) << x << "," << y;
        }
}

TEST_F(JigTest, PieceCountAboveTheTablesIsLoweredInTheSettings) {
    s_.piece_num = 2000;
    auto j = make(picture(200, 150));
    EXPECT_EQ(s_.piece_num, 1000);
    EXPECT_EQ(j->built_piece_num, 1000);
    EXPECT_LE(j->pmax, 1000);
}

TEST_F(JigTest, UnloadablePictureGivesAPuzzleWithoutPieces) {
    const std::string trace_file = dir_ + "/trace.txt";
    app_trace().set_file_name(trace_file);
    app_trace().set_enabled(true);
    app_trace().open("w");
    {
        std::ofstream(dir_ + "/corrupt.bmp") << "BM this is not a picture";
    }
    for (const std::string& name : {dir_ + "/missing.bmp", dir_ + "/pic.png", dir_ + "/corrupt.bmp"}) {
        SCOPED_TRACE(name);
        auto j = make(name);
        EXPECT_EQ(j->pmax, 0);
        EXPECT_FALSE(j->cutting());
        const CutStep st = j->cut_next();
        EXPECT_EQ(st.index, -1);
        EXPECT_EQ(st.cut_count, 0);
        EXPECT_EQ(j->built_piece_num, 0);  // nothing of a puzzle was recorded
    }
    app_trace().close();
    app_trace().set_enabled(false);
    std::ifstream in(trace_file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("jig Jig start"), std::string::npos);
    EXPECT_NE(text.find("jig Jig end (read error)"), std::string::npos);
}

TEST_F(JigTest, CuttingStepsCutEveryCellOnce) {
    auto j = make(picture(400, 300));
    std::set<int> cells;
    for (int k = 1; k <= 20; ++k) {
        const CutStep st = j->cut_next();
        ASSERT_EQ(st.index, k - 1);
        EXPECT_EQ(st.cut_count, k);
        EXPECT_EQ(st.pmax, 20);
        const PieceEntry& e = j->pg[size_t(st.index)];
        ASSERT_TRUE(e.p);
        EXPECT_EQ(st.rect, e.p->R);
        ASSERT_TRUE(e.p->rot);
        cells.insert(e.pno);
    }
    EXPECT_EQ(cells.size(), 20u);
    EXPECT_EQ(*cells.begin(), 0);
    EXPECT_EQ(*cells.rbegin(), 19);
    EXPECT_FALSE(j->cutting());
    EXPECT_EQ(j->cut_next().index, -1);
    EXPECT_EQ(j->cut_count, 20);
}

// Two puzzles side by side with the same seed are cut identically, step by step: nothing of a
// puzzle lives outside it.
TEST_F(JigTest, SameSeedSameCutEvenSideBySide) {
    s_.bevel = 1;
    const std::string pic = picture(300, 200);
    CutDesk desk2 = desk_;
    auto a = make(pic, 77);
    std::string path2 = pic;
    auto b = std::make_unique<Jig>(JigContext{s_, lines_, desk2}, path2, 77);
    while (a->cutting()) {
        const CutStep sa = a->cut_next(), sb = b->cut_next();
        ASSERT_EQ(sa.index, sb.index);
        ASSERT_EQ(sa.rect, sb.rect);
        const Piece& pa = *a->pg[size_t(sa.index)].p;
        const Piece& pb = *b->pg[size_t(sb.index)].p;
        EXPECT_EQ(a->pg[size_t(sa.index)].pno, b->pg[size_t(sb.index)].pno);
        EXPECT_EQ(pa.ang, pb.ang);
        EXPECT_EQ(pa.rev_flg, pb.rev_flg);
        for (int y = 0; y < pa.height; ++y)
            for (int x = 0; x < pa.width; ++x) ASSERT_EQ(pa.rot_pixel(x, y), pb.rot_pixel(x, y));
    }
    EXPECT_FALSE(b->cutting());
}

// Pieces cut in rows, upright, unflipped and without bevel, put back at their cells, give the
// picture again: every pixel comes from exactly one piece with its colour, except the pixels of
// the cut lines, which belong to no piece.
TEST_F(JigTest, PiecesReassembleIntoThePicture) {
    s_.sort_rows = 1;
    s_.rotation = 235;
    s_.flip = 0;
    s_.bevel = 0;
    s_.piece_num = 12;
    auto j = make(picture(241, 183));
    ASSERT_EQ(j->pmax, 12);
    cut_all(*j);

    const int W = j->width, H = j->height;
    std::vector<int> count(size_t(W) * H, 0);
    for (int i = 0; i < j->pmax; ++i) {
        const PieceEntry& e = j->pg[size_t(i)];
        const Piece& p = *e.p;
        ASSERT_EQ(p.ang, 0.0);
        ASSERT_EQ(p.rev_flg, 0);
        const CellSquare sq = cell_square(*j, e.pno);
        ASSERT_EQ(p.width, sq.e);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint32_t v = p.rot_pixel(x, y);
                if (v == 0xFFFFFFu) continue;
                const int px = sq.sx0 + x, py = sq.sy0 + y;
                ASSERT_TRUE(px >= 0 && px < W && py >= 0 && py < H) << "piece " << i << " at " << px << "," << py;
                ASSERT_EQ(v, j->picture->row(py)[px] & 0xFFFFFFu) << px << "," << py;
                ++count[size_t(py) * W + px];
            }
    }
    // The cut lines, drawn as the cutting draws them.
    BitMap lines(0, W + 2, H + 2, "test", __LINE__);
    lines.pat_blt(0, 0, W + 2, H + 2, rgb(255, 255, 255), "test", __LINE__);
    lines.set_pen(rgb(0, 0, 0), "test", __LINE__);
    const int n = usable_line_num(s_.line_num);
    for (int k = 0; k < j->pmax; ++k)
        for (const auto* line : {&j->pi[size_t(k)].left, &j->pi[size_t(k)].top, &j->pi[size_t(k)].right,
                                 &j->pi[size_t(k)].bottom})
            lines.poly_bezier(line->data(), n, "test", __LINE__);
    int uncovered = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int c = count[size_t(y) * W + x];
            ASSERT_LE(c, 1) << "pieces overlap at " << x << "," << y;
            if (c == 0) {
                ++uncovered;
                ASSERT_EQ(lines.row(y)[x] & 0xFFFFFFu, 0u) << "hole at " << x << "," << y;
            }
        }
    EXPECT_LT(uncovered, W * H / 10);
}

TEST_F(JigTest, SpaceKeyTourVisitsPiecesOutOfView) {
    s_.piece_num = 4;
    s_.rotation = 235;  // upright pieces of 40 x 40
    auto j = make(picture(40, 40));
    ASSERT_EQ(j->pmax, 4);
    cut_all(*j);
    desk_.client = Rect{0, 0, 100, 100};
    desk_.view = Point{0, 0};
    const Point cens[4] = {{10, 10}, {100, 100}, {500, 500}, {1000, 20}};
    for (int i = 0; i < 4; ++i) j->pg[size_t(i)].p->set_cen(cens[i].x, cens[i].y);
    const auto corner = [&](int i) { return Point{j->pg[size_t(i)].p->R.left, j->pg[size_t(i)].p->R.top}; };

    // The tour's state as the board keeps it: a new puzzle's first step starts a round.
    bool tour_reset = true;
    const auto step = [&] { tour_reset = j->show_next_piece(tour_reset); };
    step();  // 0 and 1 are in view (1 on the border): go to 2
    EXPECT_EQ(desk_.view, corner(2));
    EXPECT_EQ(tour_reset, 0);
    step();
    EXPECT_EQ(desk_.view, corner(3));
    step();  // all seen: the view stays, the next press starts a new round
    EXPECT_EQ(desk_.view, corner(3));
    EXPECT_EQ(tour_reset, 1);
    step();  // new round from piece 3's view
    EXPECT_EQ(desk_.view, corner(0));
    EXPECT_EQ(j->pg[0].seen, 1);
    EXPECT_EQ(j->pg[3].seen, 1);
    EXPECT_EQ(j->pg[2].seen, 0);

    // A press after the board moved the pieces starts over.
    tour_reset = true;
    desk_.view = Point{0, 0};
    step();
    EXPECT_EQ(desk_.view, corner(2));
}

TEST_F(JigTest, SpaceKeyWithEveryPieceInViewOnlyMarks) {
    s_.piece_num = 4;
    auto j = make(picture(200, 200));
    cut_all(*j);
    desk_.client = Rect{0, 0, 3000, 3000};
    desk_.view = Point{0, 0};
    const bool tour_reset = j->show_next_piece(true);
    EXPECT_EQ(desk_.view, (Point{0, 0}));
    EXPECT_EQ(tour_reset, 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(j->pg[size_t(i)].seen, 1);
}

}  // namespace
