// The piece pictures of cut_cell_picture and joint_group_picture, which work only on the part of
// the picture that reaches the piece, against the straightforward method that copies the whole
// picture into a work bitmap for every piece.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "test_cut_helpers.h"

using cut_test::make_puzzle;
using cut_test::picture_difference;
using cut_test::shaped_settings;

namespace {

constexpr COLORREF kWhite = rgb(255, 255, 255);
constexpr COLORREF kGrey = rgb(128, 128, 128);

// One cell, whole picture: work bitmap two pixels larger than the puzzle with grey right
// columns and bottom rows, the picture on top, the outline in white; the square copied onto
// grey and flood-filled from its corner.
std::unique_ptr<BitMap> whole_picture_cell(const PuzzleCore& pz, int n_points, int n) {
    const int W = pz.width, H = pz.height, cw = W / pz.w_num, ch = H / pz.h_num;
    const int x0 = (n % pz.w_num) * cw, y0 = (n / pz.w_num) * ch;
    const int e = std::max(2 * cw, 2 * ch);
    const int sx0 = x0 - (e - cw) / 2, sy0 = y0 - (e - ch) / 2;
    const int dx = -std::min(sx0, 0), dy = -std::min(sy0, 0);
    BitMap work(0, W + 2, H + 2, "TEST", __LINE__);
    work.pat_blt(0, H - 2, W, 4, kGrey, "TEST", __LINE__);
    work.pat_blt(W - 2, 0, 4, H, kGrey, "TEST", __LINE__);
    work.bit_blt(0, 0, pz.picture->width(), pz.picture->height(), *pz.picture, 0, 0, SRCCOPY,
                 "TEST", __LINE__);
    work.set_pen(kWhite, "TEST", __LINE__);
    const Cell& c = pz.pi[n];
    for (const auto* line : {&c.left, &c.top, &c.right, &c.bottom})
        work.poly_bezier(line->data(), n_points, "TEST", __LINE__);
    auto piece = std::make_unique<BitMap>(0, e, e, "TEST", __LINE__);
    piece->pat_blt(0, 0, e, e, kGrey, "TEST", __LINE__);
    piece->set_brush(kWhite, "TEST", __LINE__);
    piece->bit_blt(dx, dy, e - dx, e - dy, work, sx0 + dx, sy0 + dy, SRCCOPY, "TEST", __LINE__);
    piece->flood_fill(0, 0, kWhite, FLOODFILLBORDER, "TEST", __LINE__);
    return piece;
}

// A group, whole picture: the group's outer lines drawn into a copy of the picture, every
// other cell filled from its centre, the block with half a cell of margin copied onto white.
std::unique_ptr<BitMap> whole_picture_group(const PuzzleCore& pz, int n_points, int g) {
    const int W = pz.width, H = pz.height, wn = pz.w_num, hn = pz.h_num;
    const int cw = W / wn, ch = H / hn;
    BitMap work(0, W, H, "TEST", __LINE__);
    work.bit_blt(0, 0, W, H, *pz.picture, 0, 0, SRCCOPY, "TEST", __LINE__);
    work.set_pen(kWhite, "TEST", __LINE__);
    int min_c = wn, min_r = hn, max_c = 0, max_r = 0;
    for (int r = 0; r < hn; ++r)
        for (int c = 0; c < wn; ++c) {
            const Cell& cell = pz.pi[r * wn + c];
            if (cell.pno != g) continue;
            if (pno_left(pz.pi, wn, hn, c, r) != g)
                work.poly_bezier(cell.left.data(), n_points, "TEST", __LINE__);
            if (pno_up(pz.pi, wn, hn, c, r) != g)
                work.poly_bezier(cell.top.data(), n_points, "TEST", __LINE__);
            if (pno_right(pz.pi, wn, hn, c, r) != g)
                work.poly_bezier(cell.right.data(), n_points, "TEST", __LINE__);
            if (pno_down(pz.pi, wn, hn, c, r) != g)
                work.poly_bezier(cell.bottom.data(), n_points, "TEST", __LINE__);
            min_c = std::min(min_c, c);
            max_c = std::max(max_c, c);
            min_r = std::min(min_r, r);
            max_r = std::max(max_r, r);
        }
    work.set_brush(kWhite, "TEST", __LINE__);
    for (int r = 0; r < hn; ++r)
        for (int c = 0; c < wn; ++c) {
            if (pz.pi[r * wn + c].pno == g) continue;
            const int x = c * cw + cw / 2, y = r * ch + ch / 2;
            if (work.get_pixel(x, y) != kWhite)
                work.flood_fill(x, y, kWhite, FLOODFILLBORDER, "TEST", __LINE__);
        }
    const int left = min_c * cw, top = min_r * ch;
    const int gw = (max_c - min_c + 1) * cw, gh = (max_r - min_r + 1) * ch;
    const int bw = gw + cw, bh = gh + ch;
    const int sx0 = left - cw / 2, sy0 = top - ch / 2;
    const int dx = -std::min(sx0, 0), dy = -std::min(sy0, 0);
    auto piece = std::make_unique<BitMap>(0, bw, bh, "TEST", __LINE__);
    piece->pat_blt(0, 0, bw, bh, kWhite, "TEST", __LINE__);
    piece->bit_blt(dx, dy, bw - dx, bh - dy, work, sx0 + dx, sy0 + dy, SRCCOPY, "TEST", __LINE__);
    return piece;
}

struct Sheet {
    const char* name;
    int pic_w, pic_h, wn, hn, n;
    double across;  // tab depth relative to the default shapes
};

// Grids with square and flat cells, pictures wider than the puzzle, single rows and columns,
// every usable point count, and tabs deep enough to reach past the neighbour cell.
const Sheet kSheets[] = {
    {"5x4 default", 400, 300, 5, 4, 10, 1.0},
    {"7x3 wide picture", 353, 211, 7, 3, 4, 1.0},
    {"1x1", 100, 60, 1, 1, 10, 1.0},
    {"5x1", 500, 90, 5, 1, 7, 1.0},
    {"1x5", 90, 500, 1, 5, 13, 1.0},
    {"10x10", 300, 300, 10, 10, 19, 1.0},
    {"4x3 deep tabs", 240, 180, 4, 3, 16, 2.6},
    {"6x4 deep reversed tabs", 300, 170, 6, 4, 10, -2.4},
    {"3x6 tall cells", 150, 480, 3, 6, 7, 1.8},
};

}  // namespace

TEST(CutOracle, CellPicturesMatchTheWholePictureMethod) {
    for (const Sheet& sh : kSheets)
        for (uint32_t seed : {1u, 4242u}) {
            const Settings s = shaped_settings(sh.n, sh.across);
            Rng rng;
            auto pz = make_puzzle(sh.pic_w, sh.pic_h, sh.wn, sh.hn, s, seed, rng);
            for (int n = 0; n < sh.wn * sh.hn; ++n) {
                auto fast = cut_cell_picture(*pz, sh.n, n);
                auto slow = whole_picture_cell(*pz, sh.n, n);
                ASSERT_TRUE(fast);
                ASSERT_EQ(picture_difference(*fast, *slow), "")
                    << sh.name << " seed " << seed << " cell " << n;
            }
        }
}

// The part of the square that cutting keeps (only where the outline lies) is the same picture:
// white around it, and most squares are really cut down to their part.
TEST(CutOracle, CellPartsMatchTheWholePictureMethod) {
    for (const Sheet& sh : kSheets)
        for (uint32_t seed : {1u, 4242u}) {
            const Settings s = shaped_settings(sh.n, sh.across);
            Rng rng;
            auto pz = make_puzzle(sh.pic_w, sh.pic_h, sh.wn, sh.hn, s, seed, rng);
            int smaller = 0;
            for (int n = 0; n < sh.wn * sh.hn; ++n) {
                Point at;
                auto part = cut_cell_part(*pz, sh.n, n, &at);
                ASSERT_TRUE(part);
                auto slow = whole_picture_cell(*pz, sh.n, n);
                BitMap whole(0, slow->width(), slow->height(), "TEST", __LINE__);
                whole.pat_blt(0, 0, whole.width(), whole.height(), kWhite, "TEST", __LINE__);
                whole.bit_blt(at.x, at.y, part->width(), part->height(), *part, 0, 0, SRCCOPY, "TEST", __LINE__);
                ASSERT_EQ(picture_difference(whole, *slow), "") << sh.name << " seed " << seed << " cell " << n;
                smaller += part->width() < slow->width() || part->height() < slow->height();
            }
            if (sh.across == 1.0 && sh.wn * sh.hn > 1) {
                EXPECT_GT(smaller, 0) << sh.name;
            }
        }
}

namespace {

// Cells given as (column, row) become group g = the first cell's index.
int make_group(PuzzleCore& pz, const std::vector<std::pair<int, int>>& cells) {
    for (int i = 0; i < pz.w_num * pz.h_num; ++i) pz.pi[i].pno = i;
    const int g = cells[0].second * pz.w_num + cells[0].first;
    for (auto [c, r] : cells) pz.pi[r * pz.w_num + c].pno = g;
    return g;
}

// A connected group of k cells grown at random from a start cell.
std::vector<std::pair<int, int>> grown_group(int wn, int hn, int k, uint32_t seed) {
    Rng rng(seed);
    std::vector<std::pair<int, int>> cells{{rng.next() % wn, rng.next() % hn}};
    std::set<std::pair<int, int>> in(cells.begin(), cells.end());
    while (int(cells.size()) < k) {
        auto [c, r] = cells[size_t(rng.next()) % cells.size()];
        const int d = rng.next() % 4;
        const int nc = c + (d == 0) - (d == 1), nr = r + (d == 2) - (d == 3);
        if (nc < 0 || nr < 0 || nc >= wn || nr >= hn || in.count({nc, nr})) continue;
        in.insert({nc, nr});
        cells.push_back({nc, nr});
    }
    return cells;
}

}  // namespace

TEST(CutOracle, GroupPicturesMatchTheWholePictureMethod) {
    using Cells = std::vector<std::pair<int, int>>;
    const struct { const char* name; Cells cells; } shapes[] = {
        {"inner cell", {{2, 2}}},
        {"corner cell", {{0, 0}}},
        {"pair across", {{1, 1}, {2, 1}}},
        {"pair down", {{3, 1}, {3, 2}}},
        {"L", {{1, 1}, {1, 2}, {1, 3}, {2, 3}}},
        {"U", {{1, 1}, {1, 2}, {2, 2}, {3, 2}, {3, 1}}},
        {"ring around a hole", {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}},
        {"corner L on the border", {{0, 0}, {1, 0}, {0, 1}}},
        {"right column", {{5, 0}, {5, 1}, {5, 2}, {5, 3}}},
        {"bottom row", {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {"apart", {{0, 2}, {4, 0}}},
        {"everything", {}},
    };
    const Sheet sheets[] = {
        {"6x4 default", 300, 200, 6, 4, 10, 1.0},
        {"6x4 flat cells, wide picture", 365, 190, 6, 4, 13, 1.0},
        {"6x4 deep tabs", 312, 236, 6, 4, 7, 2.6},
        {"6x4 deep reversed tabs", 300, 260, 6, 4, 19, -2.2},
    };
    for (const Sheet& sh : sheets)
        for (uint32_t seed : {3u, 99u}) {
            const Settings s = shaped_settings(sh.n, sh.across);
            Rng rng;
            auto pz = make_puzzle(sh.pic_w, sh.pic_h, sh.wn, sh.hn, s, seed, rng);
            std::vector<std::pair<const char*, Cells>> groups;
            for (const auto& shape : shapes) {
                Cells cells = shape.cells;
                if (cells.empty())
                    for (int r = 0; r < sh.hn; ++r)
                        for (int c = 0; c < sh.wn; ++c) cells.push_back({c, r});
                groups.push_back({shape.name, cells});
            }
            for (uint32_t k = 2; k <= 14; k += 3) groups.push_back({"grown", grown_group(6, 4, int(k), seed + k)});
            for (const auto& [name, cells] : groups) {
                const int g = make_group(*pz, cells);
                auto fast = joint_group_picture(*pz, sh.n, g);
                auto slow = whole_picture_group(*pz, sh.n, g);
                ASSERT_TRUE(fast);
                ASSERT_EQ(picture_difference(*fast, *slow), "")
                    << sh.name << " seed " << seed << " group " << name;
            }
        }
}

// Larger grids with many random groups, as a long game would join them.
TEST(CutOracle, ManyRandomGroupsOnALargerGrid) {
    const Settings s = shaped_settings(10, 1.0);
    Rng rng;
    auto pz = make_puzzle(620, 450, 20, 15, s, 7, rng);
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        const auto cells = grown_group(20, 15, int(1 + seed * 7), seed);
        const int g = make_group(*pz, cells);
        auto fast = joint_group_picture(*pz, 10, g);
        auto slow = whole_picture_group(*pz, 10, g);
        ASSERT_TRUE(fast);
        ASSERT_EQ(picture_difference(*fast, *slow), "") << "seed " << seed;
    }
}
