// Piece: rendering at quarter turns and free angles, bevel, mirror and flip, moves, drag turns
// and hit tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "construction/piece.h"
#include "graphics/glapi.h"
#include "base/trace.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kWhite = 0xFFFFFF;

// A distinct, never white, colour for every pixel of a small picture.
uint32_t tag(int x, int y) { return 0x100000u + uint32_t(x) * 0x100u + uint32_t(y); }

std::unique_ptr<BitMap> tagged(int w, int h) {
    auto bm = std::make_unique<BitMap>(0, w, h, "test", __LINE__);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bm->row(y)[x] = tag(x, y);
    return bm;
}

// A piece holding a tagged w x h picture, centred at (100, 100).
std::unique_ptr<Piece> tagged_piece(int w, int h) {
    auto p = std::make_unique<Piece>();
    auto src = tagged(w, h);
    p->set_pic(*src, w, h);
    p->set_cen(100, 100);
    return p;
}

uint32_t px(const BitMap& bm, int x, int y) { return bm.row(y)[x] & 0xFFFFFFu; }

bool same_frame(const BitMap& a, const BitMap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (px(a, x, y) != px(b, x, y)) return false;
    return true;
}

void expect_rect_invariant(const Piece& p) {
    EXPECT_EQ(p.R.left, p.cen.x - p.width / 2);
    EXPECT_EQ(p.R.top, p.cen.y - p.height / 2);
    EXPECT_EQ(p.R.right, p.R.left + p.width);
    EXPECT_EQ(p.R.bottom, p.R.top + p.height);
}

TEST(PieceRender, AngleZeroWithoutBevelIsAPlainCopy) {
    auto p = tagged_piece(7, 4);
    p->render(0.0, false);
    ASSERT_TRUE(p->rot);
    ASSERT_EQ(p->width, 7);
    ASSERT_EQ(p->height, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(px(*p->rot, x, y), tag(x, y)) << x << "," << y;
    expect_rect_invariant(*p);
    EXPECT_EQ(p->R, (Rect{97, 98, 104, 102}));
}

// Quarter turns, and angles within half a degree of them, use exact index mappings. Each case
// gives where the source pixel (x, y) of a w0 x h0 picture lands, counted from the top.
struct QuarterCase {
    const char* name;
    double angle;
    bool swaps;  // width and height exchange
    std::function<std::pair<int, int>(int x, int y, int w0, int h0)> dest;
};

TEST(PieceRender, QuarterTurnsMapEveryPixelExactly) {
    const auto ccw = [](int x, int y, int w0, int) { return std::pair{y, w0 - 1 - x}; };
    const auto half = [](int x, int y, int w0, int h0) { return std::pair{w0 - 1 - x, h0 - 1 - y}; };
    const auto cw = [](int x, int y, int, int h0) { return std::pair{h0 - 1 - y, x}; };
    const QuarterCase cases[] = {
        {"plus 90", kPi / 2, true, ccw},
        {"89.97 degrees", 1.5703, true, ccw},
        {"90.4 degrees", 90.4 * kPi / 180, true, ccw},
        {"minus 90", -kPi / 2, true, cw},
        {"270", 3 * kPi / 2, true, cw},
        {"180", kPi, false, half},
        {"minus 180", -kPi, false, half},
        {"one turn and a quarter", 2 * kPi + kPi / 2, true, ccw},
    };
    const int w0 = 6, h0 = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = tagged_piece(w0, h0);
        p->ang = c.angle;
        p->render(p->ang, false);
        EXPECT_EQ(p->ang, c.angle);  // rendering never changes the angle
        ASSERT_EQ(p->width, c.swaps ? h0 : w0);
        ASSERT_EQ(p->height, c.swaps ? w0 : h0);
        ASSERT_EQ(p->rot->width(), p->width);
        for (int y = 0; y < h0; ++y)
            for (int x = 0; x < w0; ++x) {
                auto [dx, dy] = c.dest(x, y, w0, h0);
                EXPECT_EQ(px(*p->rot, dx, dy), tag(x, y)) << "source " << x << "," << y;
            }
        expect_rect_invariant(*p);
    }
}

TEST(PieceRender, QuarterTurnOfWidePictureStartsWithItsTopRightPixel) {
    auto p = tagged_piece(160, 100);
    p->render(kPi / 2, false);
    EXPECT_EQ(p->width, 100);
    EXPECT_EQ(p->height, 160);
    EXPECT_EQ(px(*p->rot, 0, 0), tag(159, 0));
}

TEST(PieceRender, FreeAngleBoundingSizeAndWhiteCorners) {
    auto p = tagged_piece(160, 160);
    p->render(kPi / 4, false);
    EXPECT_EQ(p->width, 226);
    EXPECT_EQ(p->height, 226);
    for (auto [x, y] : {std::pair{0, 0}, {225, 0}, {0, 225}, {225, 225}}) EXPECT_EQ(px(*p->rot, x, y), kWhite);
    // The middle of the turned picture comes from the middle of the source.
    const uint32_t mid = px(*p->rot, 113, 113);
    EXPECT_NEAR(int((mid >> 8) & 0xFF), 80, 1);
    EXPECT_NEAR(int(mid & 0xFF), 80, 1);
    expect_rect_invariant(*p);
}

// A free turn goes counter-clockwise on screen: a mark right of the centre moves up and right
// at 30 degrees, up and left at 150 degrees.
TEST(PieceRender, FreeAngleTurnsCounterClockwise) {
    struct Case { double deg; } cases[] = {{30}, {150}, {-60}, {200}};
    for (auto c : cases) {
        SCOPED_TRACE(c.deg);
        auto src = std::make_unique<BitMap>(0, 81, 81, "test", __LINE__);
        for (int y = 0; y < 81; ++y)
            for (int x = 0; x < 81; ++x) src->row(y)[x] = (x >= 66 && x <= 70 && y >= 38 && y <= 42) ? 0xFF0000 : 0x808080;
        Piece p;
        p.set_pic(*src, 81, 81);
        const double a = c.deg * kPi / 180;
        p.render(a, false);
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (px(*p.rot, x, y) == 0xFF0000) sx += x, sy += y, ++n;
        ASSERT_GT(n, 15);
        // The mark's centre lies 28 pixels right of the source centre.
        EXPECT_NEAR(sx / n - p.width / 2, 28 * std::cos(a), 1.5);
        EXPECT_NEAR(sy / n - p.height / 2, -28 * std::sin(a), 1.5);
    }
}

TEST(PieceRender, WithoutBevelOnlySourcePixelsAndWhite) {
    auto p = tagged_piece(20, 12);
    p->render(0.7, false);
    for (int y = 0; y < p->height; ++y)
        for (int x = 0; x < p->width; ++x) {
            const uint32_t v = px(*p->rot, x, y);
            if (v == kWhite) continue;
            const int sx = int((v >> 8) & 0xFF), sy = int(v & 0xFF);
            EXPECT_EQ(v, tag(sx, sy));
            EXPECT_LT(sx, 20);
            EXPECT_LT(sy, 12);
        }
}

TEST(PieceRender, RotIsReplacedOnlyWhenItsSizeChanges) {
    auto p = tagged_piece(8, 5);
    p->render(0, false);
    const BitMap* first = p->rot.get();
    p->render(kPi, false);
    EXPECT_EQ(p->rot.get(), first);
    p->render(kPi / 2, false);
    EXPECT_EQ(p->rot->width(), 5);
    EXPECT_EQ(p->rot->height(), 8);
}

// A free turn within a degree of a quarter turn moves no pixel of a small picture off its place
// in the exact quarter turn: the result, one pixel wider and higher, holds that quarter turn one
// column in from the left, with a white first column and last row.
TEST(PieceRender, FreeTurnsNearAQuarterAreThatQuarterTurnOneColumnIn) {
    const auto same = [](int x, int y, int, int) { return std::pair{x, y}; };
    const auto ccw = [](int x, int y, int w0, int) { return std::pair{y, w0 - 1 - x}; };
    const auto half = [](int x, int y, int w0, int h0) { return std::pair{w0 - 1 - x, h0 - 1 - y}; };
    const auto cw = [](int x, int y, int, int h0) { return std::pair{h0 - 1 - y, x}; };
    const QuarterCase cases[] = {
        {"0.6 degrees", 0.6 * kPi / 180, false, same},      {"-0.6 degrees", -0.6 * kPi / 180, false, same},
        {"89.4 degrees", 89.4 * kPi / 180, true, ccw},      {"90.6 degrees", 90.6 * kPi / 180, true, ccw},
        {"179.4 degrees", 179.4 * kPi / 180, false, half},  {"269.4 degrees", 269.4 * kPi / 180, true, cw},
        {"-89.4 degrees", -89.4 * kPi / 180, true, cw},
    };
    const int w0 = 9, h0 = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = tagged_piece(w0, h0);
        p->render(c.angle, false);
        ASSERT_EQ(p->width, (c.swaps ? h0 : w0) + 1);
        ASSERT_EQ(p->height, (c.swaps ? w0 : h0) + 1);
        std::vector<std::vector<uint32_t>> want(size_t(p->height), std::vector<uint32_t>(size_t(p->width), kWhite));
        for (int y = 0; y < h0; ++y)
            for (int x = 0; x < w0; ++x) {
                auto [dx, dy] = c.dest(x, y, w0, h0);
                want[size_t(dy)][size_t(dx + 1)] = tag(x, y);
            }
        for (int y = 0; y < p->height; ++y)
            for (int x = 0; x < p->width; ++x) EXPECT_EQ(px(*p->rot, x, y), want[size_t(y)][size_t(x)]) << x << "," << y;
        expect_rect_invariant(*p);
    }
}

// Tiny pictures turned by hand: each destination pixel takes the source pixel nearest to where
// it comes from. At 60 degrees the single-precision cosine is exactly one half, so positions fall
// exactly between two pixels, and they go to the pixel farther from the middle. In the maps
// "xy" is the source pixel and ".." white.
TEST(PieceRender, FreeTurnsOfTinyPicturesPixelByPixel) {
    struct Case {
        const char* name;
        int w0, h0;
        double deg;
        std::vector<const char*> rows;
    } cases[] = {
        {"3x3 at 45 degrees", 3, 3, 45,
         {".. .. .. 20 .. ..", ".. .. 10 20 21 ..", ".. 00 00 11 22 22", ".. .. 01 02 12 ..", ".. .. .. 02 .. ..",
          ".. .. .. .. .. .."}},
        {"5x3 at 60 degrees, halves away from the middle", 5, 3, 60,
         {".. .. .. .. .. ..", ".. .. .. 40 41 ..", ".. .. 20 30 31 42", ".. .. 10 21 32 ..", ".. 00 11 12 22 ..",
          ".. .. 01 02 .. ..", ".. .. .. .. .. ..", ".. .. .. .. .. .."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = tagged_piece(c.w0, c.h0);
        p->render(c.deg * kPi / 180, false);
        ASSERT_EQ(p->height, int(c.rows.size()));
        ASSERT_EQ(p->width, int((std::string(c.rows[0]).size() + 1) / 3));
        for (int y = 0; y < p->height; ++y)
            for (int x = 0; x < p->width; ++x) {
                const char* cell = c.rows[size_t(y)] + 3 * x;
                const uint32_t want = cell[0] == '.' ? kWhite : tag(cell[0] - '0', cell[1] - '0');
                EXPECT_EQ(px(*p->rot, x, y), want) << x << "," << y;
            }
    }
}

// Every angle, pictures of many shapes: each destination pixel shows the source pixel within half
// a pixel (on each axis) of the place it turns back to, a tie going to the pixel farther from the
// middle, and is white exactly where that place lies outside the source. Offsets count from the
// middle pixels (size div 2), rows upwards.
TEST(PieceRender, EveryFreeTurnShowsTheNearestSourcePixel) {
    const std::pair<int, int> sizes[] = {{54, 54}, {31, 17}, {160, 100}, {1, 9}};
    std::vector<double> degs;
    for (int d = 0; d < 360; ++d) degs.push_back(d + 0.25);
    for (double d : {0.5001, 1.4999, 89.4999, 90.5001, 359.4, -37.0, 725.3, 3600.7}) degs.push_back(d);
    // The source offset chosen for the exact place e: within half a pixel, ties away from zero.
    const auto nearest = [](long double e, int chosen) {
        const long double d = chosen - e;
        if (d > 0.5L || d < -0.5L) return false;
        return !(d == 0.5L || d == -0.5L) || (d > 0) == (e > 0);
    };
    for (auto [w0, h0] : sizes) {
        auto p = tagged_piece(w0, h0);
        for (double deg : degs) {
            const int c = int(std::lround(deg)) % 360;
            if ((c + 360) % 90 == 0) continue;  // quarter turns have their own mappings
            SCOPED_TRACE(std::to_string(w0) + "x" + std::to_string(h0) + " at " + std::to_string(deg));
            const double a = deg * kPi / 180;
            p->render(a, false);
            const long double cf = float(std::cos(a)), sf = float(std::sin(a));
            const int W = p->width, H = p->height;
            int wrong = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const long double r = x - W / 2, t = H / 2 - (H - 1 - y);
                    const long double u = r * cf - t * sf, v = r * sf + t * cf;
                    const bool inside = u > -(w0 / 2) - 0.5L && u < w0 - 1 - w0 / 2 + 0.5L &&
                                        v > h0 / 2 - h0 + 0.5L && v < h0 / 2 + 0.5L;
                    const uint32_t got = px(*p->rot, x, y);
                    if (!inside) {
                        wrong += got != kWhite;
                        continue;
                    }
                    const int sx = int((got >> 8) & 0xFF), sy = int(got & 0xFF);
                    wrong += got != tag(sx, sy) || !nearest(u, sx - w0 / 2) || !nearest(v, h0 / 2 - (h0 - 1 - sy));
                }
            ASSERT_EQ(wrong, 0);
        }
    }
}

// ---- bevel ----

// rot is set straight to a 6 x 5 picture drawn from a map ('.' white, '#' piece), then bevelled.
// In the expectation 'L' is the light edge and 'D' the dark edge.
struct KageCase {
    const char* name;
    const char* before[5];
    const char* after[5];
};

TEST(PieceKage, LightEdgeUpperLeftDarkEdgeLowerRightWrappingAtRowEnds) {
    const KageCase cases[] = {
        {"block in the middle",
         {"......", "......", "..##..", "..##..", "......"},
         {"......", ".LL...", ".L##..", "..##D.", "...DD."}},
        // At the first column the upper-left neighbour is the last pixel of the same row; at
        // the last column the lower-right neighbour is the first pixel of the same row.
        {"first column wraps", {"......", "......", "#.....", "......", "......"},
         {"......", "......", "#....L", ".D....", "......"}},
        {"last column wraps", {"......", "......", ".....#", "......", "......"},
         {"......", "....L.", "D....#", "......", "......"}},
        // Rows at the top and bottom are never looked at.
        {"outer rows untouched", {"#.....", "......", "......", "......", ".....#"},
         {"#.....", "......", "......", "......", ".....#"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Piece p;
        p.rot = std::make_unique<BitMap>(0, 6, 5, "test", __LINE__);
        p.width = 6;
        p.height = 5;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) p.rot->row(y)[x] = c.before[y][x] == '#' ? 0x336699 : kWhite;
        p.draw_bevel();
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                const char e = c.after[y][x];
                const uint32_t want = e == '#' ? 0x336699 : e == 'L' ? 0xE6E6E6 : e == 'D' ? 0x202020 : kWhite;
                EXPECT_EQ(px(*p.rot, x, y), want) << x << "," << y;
            }
    }
}

// The bevel defined on the flat bottom-up pixel array: one row up is +w, so the diagonal
// neighbours of the first and last column wrap within the row.
std::vector<uint32_t> reference_kage(const BitMap& rot) {
    const int w = rot.width(), h = rot.height();
    std::vector<uint32_t> a(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a[size_t(h - 1 - y) * w + x] = rot.row(y)[x] & 0xFFFFFFu;
    std::vector<uint32_t> b = a;
    const uint32_t g = a[size_t(w) + 1];
    for (size_t p = size_t(w); p < size_t(h - 1) * size_t(w); ++p) {
        if (a[p] == g) continue;
        if (a[p + w - 1] == g) b[p + w - 1] = 0xE6E6E6;
        if (a[p - w + 1] == g) b[p - w + 1] = 0x202020;
    }
    std::vector<uint32_t> top_down(b.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) top_down[size_t(y) * w + x] = b[size_t(h - 1 - y) * w + x];
    return top_down;
}

// Speckled shapes of many sizes (thin ones too, where edges of both kinds land on the same pixel)
// bevel exactly as the flat definition says.
TEST(PieceKage, MatchesTheFlatDefinitionOnSpeckledShapes) {
    uint32_t seed = 12345;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (auto [w, h] : {std::pair{2, 3}, {3, 3}, {6, 5}, {17, 9}, {40, 33}}) {
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " round " + std::to_string(round));
            Piece p;
            p.rot = std::make_unique<BitMap>(0, w, h, "test", __LINE__);
            p.width = w;
            p.height = h;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) p.rot->row(y)[x] = next() % 3 == 0 ? 0x336699 : kWhite;
            // The background sample pixel is background in half of the rounds.
            if (round % 2) p.rot->row(h - 2)[1] = kWhite;
            const std::vector<uint32_t> want = reference_kage(*p.rot);
            p.draw_bevel();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) ASSERT_EQ(px(*p.rot, x, y), want[size_t(y) * w + x]) << x << "," << y;
        }
    }
}

TEST(PieceKage, RenderBevelsOnlyWhenAsked) {
    auto p = tagged_piece(9, 9);
    auto src = std::make_unique<BitMap>(0, 9, 9, "test", __LINE__);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) src->row(y)[x] = (x >= 3 && x <= 5 && y >= 3 && y <= 5) ? 0x123456 : kWhite;
    p->set_pic(*src, 9, 9);
    p->render(0, false);
    EXPECT_EQ(p->rot_pixel(2, 2), kWhite);
    p->render(0, true);
    EXPECT_EQ(p->rot_pixel(2, 2), 0xE6E6E6u);
    EXPECT_EQ(p->rot_pixel(6, 6), 0x202020u);
    EXPECT_EQ(p->rot_pixel(4, 4), 0x123456u);
}

[[noreturn]] void throw_exit(int code) { throw std::runtime_error("exit " + std::to_string(code)); }

TEST(PieceKage, WithoutRotIsAFatalError) {
    const std::string trace_file = testing::TempDir() + "piece_kage_trace.txt";
    app_trace().set_file_name(trace_file);
    glapi_set_exit(throw_exit);
    Piece p;
    EXPECT_THROW(p.draw_bevel(), std::runtime_error);
    glapi_set_exit(nullptr);
    app_trace().set_enabled(false);
    FILE* f = std::fopen(trace_file.c_str(), "r");
    ASSERT_TRUE(f);
    char buf[2048] = {};
    std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    std::remove(trace_file.c_str());
    EXPECT_NE(std::string(buf).find("PIECE line="), std::string::npos);
    EXPECT_NE(std::string(buf).find("Piece::kage pointer of rot is NULL"), std::string::npos);
}

// ---- pieces stored without their see-through margin ----

// A piece keeps only the part of its frames that holds it. Rendered at any angle, flipped or not,
// bevelled or not, it must show, bevel and hit exactly as its whole frame would. The whole-frame
// reference: a fully tagged piece of the same size turned the same way tells for each pixel which
// source pixel it shows; that source pixel of the shape (or white) is the expected pixel, and the
// bevel is the flat definition above applied to the whole expected frame.
TEST(PieceMargin, ShowsBevelsAndHitsAsItsWholeFrameWould) {
    struct Shape {
        const char* name;
        int w, h;
        bool (*in)(int x, int y, int w, int h);
    } shapes[] = {
        {"ellipse in the middle", 54, 40,
         [](int x, int y, int w, int h) {
             const double dx = (x - w / 2.0) / (w / 4.0), dy = (y - h / 2.0) / (h / 4.0);
             return dx * dx + dy * dy <= 1.0;
         }},
        {"band along the left edge", 31, 17, [](int x, int y, int, int h) { return x < 4 && y > 2 && y < h - 3; }},
        {"corner at the bottom left", 33, 21, [](int x, int y, int, int h) { return x < 6 && y > h - 6; }},
        {"one pixel", 20, 16, [](int x, int y, int, int) { return x == 13 && y == 5; }},
        {"no pixel at all", 12, 10, [](int, int, int, int) { return false; }},
    };
    const double degs[] = {0, 90, 180, 270, 30, 45.3, 200.7, 359.4, -100.2};
    for (const Shape& sh : shapes) {
        BitMap src(0, sh.w, sh.h, "test", __LINE__);
        for (int y = 0; y < sh.h; ++y)
            for (int x = 0; x < sh.w; ++x) src.row(y)[x] = sh.in(x, y, sh.w, sh.h) ? 0x200000u + uint32_t(x * 97 + y * 31) : kWhite;
        for (int flipped = 0; flipped < 2; ++flipped)
            for (double deg : degs)
                for (bool bevel : {false, true}) {
                    SCOPED_TRACE(std::string(sh.name) + (flipped ? " flipped" : "") + " at " + std::to_string(deg) +
                                 (bevel ? " bevelled" : ""));
                    const double a = deg * kPi / 180;
                    Piece p;
                    p.rev_flg = flipped;
                    p.set_pic(src, sh.w, sh.h);
                    p.set_cen(100, 100);
                    p.render(a, bevel);
                    Piece ref;
                    ref.rev_flg = flipped;
                    auto tags = tagged(sh.w, sh.h);
                    ref.set_pic(*tags, sh.w, sh.h);
                    ref.set_cen(100, 100);
                    ref.render(a, false);
                    ASSERT_EQ(p.width, ref.width);
                    ASSERT_EQ(p.height, ref.height);
                    ASSERT_EQ(p.R, ref.R);
                    BitMap want(0, p.width, p.height, "test", __LINE__);
                    for (int y = 0; y < p.height; ++y)
                        for (int x = 0; x < p.width; ++x) {
                            const uint32_t t = ref.rot_pixel(x, y);
                            want.row(y)[x] = t == kWhite ? kWhite : px(src, int((t >> 8) & 0xFF), int(t & 0xFF));
                        }
                    if (bevel) {
                        const std::vector<uint32_t> b = reference_kage(want);
                        for (int y = 0; y < p.height; ++y) std::copy_n(b.data() + size_t(y) * p.width, p.width, want.row(y));
                    }
                    const auto got = p.whole_rot();
                    int wrong = 0;
                    for (int y = 0; y < p.height; ++y)
                        for (int x = 0; x < p.width; ++x) {
                            wrong += px(*got, x, y) != px(want, x, y);
                            const bool opaque = px(want, x, y) != kWhite;
                            const Point d{p.R.left + x, p.R.top + y};
                            const bool inside = p.R.left < d.x && p.R.top < d.y;
                            wrong += p.hit(d) != (inside && opaque ? 1 : 0);
                        }
                    ASSERT_EQ(wrong, 0);
                }
    }
    // The margin is really left out: the middle ellipse keeps about a quarter of its frame.
    Piece p;
    BitMap src(0, 54, 40, "test", __LINE__);
    src.pat_blt(0, 0, 54, 40, rgb(255, 255, 255), "test", __LINE__);
    src.pat_blt(20, 15, 14, 10, rgb(10, 20, 30), "test", __LINE__);
    p.set_pic(src, 54, 40);
    p.render(0.3, true);
    EXPECT_EQ(p.pic0->width() * p.pic0->height(), 14 * 10);
    EXPECT_LT(p.rot->width() * p.rot->height(), p.width * p.height / 3);
}

// A piece that lets its picture go and shares the puzzle's picture instead shows, turns, flips and
// reads exactly as its twin that keeps it, for a frame reaching past the picture on two sides (the
// grey there is not the picture's and is kept as it is) and for a flipped piece.
TEST(PieceShared, ShowsTurnsAndFlipsAsItsTwinThatKeepsThePicture) {
    BitMap picture(0, 40, 30, "test", __LINE__);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) picture.row(y)[x] = 0x300000u + uint32_t(x * 131 + y * 7);
    const Point origins[] = {{5, 4}, {-6, -3}, {22, 15}};  // frame 24 x 20 inside, over the top left, over the bottom right
    for (Point origin : origins)
        for (int flipped = 0; flipped < 2; ++flipped) {
            SCOPED_TRACE(std::to_string(origin.x) + "," + std::to_string(origin.y) + (flipped ? " flipped" : ""));
            // The frame: a blob of the picture, grey where the frame lies outside the picture.
            BitMap frame(0, 24, 20, "test", __LINE__);
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 24; ++x) {
                    const int px = origin.x + x, py = origin.y + y;
                    const bool in_blob = (x - 12) * (x - 12) + (y - 10) * (y - 10) * 2 < 90;
                    const bool in_picture = px >= 0 && py >= 0 && px < 40 && py < 30;
                    frame.row(y)[x] = !in_blob ? kWhite : in_picture ? picture.row(py)[px] : 0x808080u;
                }
            Piece kept, shared;
            for (Piece* p : {&kept, &shared}) {
                p->rev_flg = flipped;
                p->set_pic(frame, 24, 20);
                p->set_cen(50, 50);
            }
            shared.share_picture(picture, origin);
            EXPECT_FALSE(shared.pic0);
            ASSERT_TRUE(shared.has_pic0());
            for (int step = 0; step < 3; ++step) {
                if (step == 1) {
                    kept.flip(true);
                    shared.flip(true);
                }
                for (double deg : {0.0, 90.0, 33.0, 180.0}) {
                    kept.render(deg * kPi / 180, step == 2);
                    shared.render(deg * kPi / 180, step == 2);
                    ASSERT_TRUE(same_frame(*kept.whole_rot(), *shared.whole_rot())) << "step " << step << " at " << deg;
                }
                const auto a = kept.whole_pic0(), b = shared.whole_pic0();
                ASSERT_TRUE(same_frame(*a, *b)) << "step " << step;
                for (int y = 0; y < 20; ++y)
                    for (int x = 0; x < 24; ++x) ASSERT_EQ(shared.pic0_pixel(x, y), px(*a, x, y)) << x << "," << y;
            }
        }
}

// ---- mirror and flip ----

TEST(PieceFlip, SetPicMirrorsAFlippedPiece) {
    Piece p;
    p.rev_flg = 1;
    auto src = tagged(5, 3);
    p.set_pic(*src, 5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(px(*p.pic0, x, y), tag(4 - x, y));
    EXPECT_FALSE(p.rot);
}

TEST(PieceFlip, FlipMirrorsTogglesAndKeepsCentreAndSize) {
    auto p = tagged_piece(6, 4);
    p->ang = 0.5;
    p->render(p->ang, true);
    const Point cen = p->cen;
    const int w = p->width, h = p->height;
    p->flip(true);
    EXPECT_EQ(p->rev_flg, 1);
    EXPECT_DOUBLE_EQ(p->ang, 2 * kPi - 0.5);
    EXPECT_EQ(p->cen, cen);
    EXPECT_EQ(p->width, w);
    EXPECT_EQ(p->height, h);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(px(*p->pic0, x, y), tag(5 - x, y));
}

TEST(PieceFlip, FlipTwiceRestores) {
    auto p = tagged_piece(7, 5);
    p->ang = 1.1;
    p->render(p->ang, true);
    p->flip(true);
    p->flip(true);
    EXPECT_EQ(p->rev_flg, 0);
    EXPECT_NEAR(p->ang, 1.1, 1e-12);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(px(*p->pic0, x, y), tag(x, y));
    // Any flag other than 1 counts as not flipped.
    p->rev_flg = 7;
    p->flip(false);
    EXPECT_EQ(p->rev_flg, 1);
}

// ---- moves, turns and hits ----

TEST(PieceMove, MoveShiftsByThePointerMotion) {
    auto p = tagged_piece(10, 6);
    p->render(0, false);
    p->cur = Point{100, 100};
    const Rect r = p->move(Point{112, 93});
    EXPECT_EQ(p->cen, (Point{112, 93}));
    EXPECT_EQ(p->cur, (Point{112, 93}));
    EXPECT_EQ(r, p->R);
    expect_rect_invariant(*p);
    p->set_cen(-5, 4);
    expect_rect_invariant(*p);
}

TEST(PieceDragTurn, AlongACircleTurnsInPlace) {
    auto p = tagged_piece(40, 20);
    p->render(0, false);
    p->cur = Point{150, 100};
    // Quarter steps counter-clockwise, then one step back clockwise across the zero direction.
    struct Step { Point to; double ang; int w; } steps[] = {
        {{100, 50}, kPi / 2, 20}, {{50, 100}, kPi, 40}, {{100, 150}, 3 * kPi / 2, 20},
        {{150, 100}, 2 * kPi, 40}, {{100, 150}, 3 * kPi / 2, 20}, {{135, 65}, 2 * kPi + kPi / 4, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.to.x << "," << s.to.y);
        const Rect r = p->drag_turn(s.to, false);
        EXPECT_NEAR(p->ang, s.ang, 1e-9);
        EXPECT_EQ(p->cen, (Point{100, 100}));
        EXPECT_EQ(p->cur, s.to);
        if (s.w) {
            EXPECT_EQ(p->width, s.w);
        }
        EXPECT_EQ(r, p->R);
        expect_rect_invariant(*p);
    }
}

TEST(PieceDragTurn, StraightOutIsAPureShift) {
    struct Case { Point grab, to, cen; } cases[] = {
        {{150, 100}, {180, 100}, {130, 100}},
        {{130, 70}, {160, 40}, {130, 70}},
        {{100, 130}, {100, 110}, {100, 80}},
    };
    for (const auto& c : cases) {
        auto p = tagged_piece(30, 30);
        p->ang = 0.3;
        p->render(p->ang, false);
        p->cur = c.grab;
        p->drag_turn(c.to, false);
        EXPECT_DOUBLE_EQ(p->ang, 0.3);
        EXPECT_EQ(p->cen, c.cen);
        expect_rect_invariant(*p);
    }
}

TEST(PieceHit, StrictlyInsideAndNotWhite) {
    auto src = std::make_unique<BitMap>(0, 10, 10, "test", __LINE__);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) src->row(y)[x] = x < 7 ? 0x445566 : kWhite;
    Piece p;
    p.set_pic(*src, 10, 10);
    p.set_cen(50, 50);  // R = (45, 45, 55, 55)
    p.render(0, false);
    struct Case { Point d; int want; } cases[] = {
        {{46, 46}, 1}, {{51, 54}, 1},
        {{45, 50}, 0}, {{50, 45}, 0},  // left and top border, opaque pixels there
        {{55, 50}, 0}, {{50, 55}, 0},  // right and bottom are outside
        {{53, 50}, 0},                 // white is see-through
        {{0, 0}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(p.hit(c.d), c.want) << c.d.x << "," << c.d.y;
    // The presenter's image of the piece is used when given, and no image means no hit.
    BitMap slot(0, 10, 10, "test", __LINE__);
    slot.pat_blt(0, 0, 10, 10, rgb(255, 255, 255), "test", __LINE__);
    EXPECT_EQ(p.hit(Point{46, 46}, &slot), 0);
    p.drop_rot();
    EXPECT_EQ(p.hit(Point{46, 46}), 0);
}

TEST(RotPoint, RoundsHalvesAwayFromZeroWithSinglePrecisionCosine) {
    struct Case { Point v; double a; Point want; } cases[] = {
        {{10, 0}, kPi / 2, {0, 10}},
        {{10, 0}, kPi, {-10, 0}},
        {{3, 4}, -kPi / 2, {4, -3}},
        {{1, 0}, kPi / 3, {1, 1}},      // 0.5 goes up
        {{-1, 0}, kPi / 3, {-1, -1}},   // -0.5 goes down
        {{5, 0}, kPi / 3, {3, 4}},      // 2.5 -> 3, 4.33 -> 4
        // cos is a hair below 0.5 in double precision but exactly 0.5 in single precision.
        {{1, 0}, kPi / 3 + 1e-12, {1, 1}},
        {{0, 0}, 1.0, {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(rot_point(c.v, c.a), c.want) << c.v.x << "," << c.v.y << " " << c.a;
}

}  // namespace
