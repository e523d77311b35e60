// Drawing on a BitMap: raster operations, copies within one picture, clipping, stretching, the
// mask bit type, bottom-up rows, pat_blt and text.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "tests/unit/graphics/test_bitmap_art.h"

using namespace bitmap_art;

namespace {

// ---- a new bitmap -------------------------------------------------------------------------

// A new bitmap is black, also where a bitmap of the same size was drawn on and freed just
// before: small ones are cleared, big ones come fresh from the kernel.
TEST(NewBitMap, IsBlackWhereAFreedOneWasDrawn) {
    for (const auto& [w, h] : {std::pair{64, 48}, std::pair{1100, 1000}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        for (int round = 0; round < 3; ++round) {
            auto bm = std::make_unique<BitMap>(0, w, h, "test", __LINE__);
            bool black = true;
            for (int y = 0; y < h && black; ++y)
                for (int x = 0; x < w && black; ++x) black = bm->row(y)[x] == 0;
            EXPECT_TRUE(black);
            bm->pat_blt(0, 0, w, h, rgb(255, 255, 255), "test", __LINE__);
        }
    }
}

// Pages of a bitmap's pixels that are in memory.
size_t resident_pages(const BitMap& bm) {
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto* first = reinterpret_cast<const char*>(std::min(bm.row(0), bm.row(bm.height() - 1)));
    const uintptr_t from = reinterpret_cast<uintptr_t>(first) / page * page;
    const uintptr_t to = reinterpret_cast<uintptr_t>(first) + size_t(bm.width()) * size_t(bm.height()) * 4;
    std::vector<unsigned char> in((to - from + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(from), in.size() * page, in.data()) != 0) return ~size_t(0);
    return size_t(std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; }));
}

// A black screen-sized bitmap takes memory only where it is drawn: the desk image that a
// presenter never draws into costs nothing.
TEST(NewBitMap, BigOneTakesMemoryOnlyWhereDrawn) {
    for (int bit_type : {0, 2}) {
        SCOPED_TRACE(bit_type);
        BitMap bm(bit_type, 1920, 1080, "test", __LINE__);
        EXPECT_EQ(resident_pages(bm), 0u);
        // A tenth of the rows drawn: about a tenth of the memory (large pages may round it up
        // to 2 MiB steps).
        bm.pat_blt(0, 0, 1920, 108, rgb(1, 2, 3), "test", __LINE__);
        const size_t pages = resident_pages(bm);
        EXPECT_GT(pages, 0u);
        EXPECT_LE(pages * size_t(sysconf(_SC_PAGESIZE)), size_t(1920) * 108 * 4 + (size_t(2) << 20));
    }
}

// ---- raster operations -------------------------------------------------------------------

struct RopCase {
    uint32_t rop;
    uint32_t dest, src;  // pixel words
    uint32_t expected;
};

TEST(BitBlt, RasterOperationsCombineSourceAndDestination) {
    const RopCase cases[] = {
        {SRCCOPY, 0x123456, 0xA0B0C0, 0xA0B0C0},
        {NOTSRCCOPY, 0x123456, 0xA0B0C0, 0x5F4F3F},
        {SRCPAINT, 0x0F0F00, 0xF000F0, 0xFF0FF0},
        {SRCAND, 0x0F0FFF, 0xFF00F0, 0x0F00F0},
        {SRCPAINT, 0x123456, 0xFFFFFF, 0xFFFFFF},
        {SRCAND, 0x123456, 0xFFFFFF, 0x123456},
    };
    for (int type : {0, 2}) {
        for (const RopCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << type << " rop " << std::hex << c.rop);
            BitMap d(type, 2, 1, "T", 1), s(0, 2, 1, "T", 1);
            d.row(0)[0] = d.row(0)[1] = c.dest;
            s.row(0)[0] = s.row(0)[1] = c.src;
            EXPECT_EQ(d.bit_blt(1, 0, 1, 1, s, 0, 0, c.rop, "T", 1), 1);
            EXPECT_EQ(d.row(0)[1], c.expected);
            EXPECT_EQ(d.row(0)[0], c.dest);  // outside the rectangle
        }
    }
}

// A colour picture copied into a mask becomes white where it is pure white and black elsewhere;
// NOTSRCCOPY gives the inverse. Masks copied back into colour are black and white again.
TEST(BitBlt, MaskTypeHoldsOnlyBlackAndWhite) {
    const uint32_t colours[] = {0xFFFFFF, 0xFEFEFE, 0x000000, 0x808080, 0xFFFFFE, 0x00FFFF};
    BitMap src(0, 6, 1, "T", 1);
    for (int i = 0; i < 6; ++i) src.row(0)[i] = colours[i];

    BitMap m(1, 6, 1, "T", 1);
    m.bit_blt(0, 0, 6, 1, src, 0, 0, SRCCOPY, "T", 1);
    EXPECT_EQ(art(m), rows({"WKKKKK"}));
    m.bit_blt(0, 0, 6, 1, src, 0, 0, NOTSRCCOPY, "T", 1);
    EXPECT_EQ(art(m), rows({"KWWWWW"}));

    // set_pixel, pat_blt, pens and stretch all obey the same rule.
    BitMap n(1, 4, 1, "T", 1);
    n.set_pixel(0, 0, rgb(255, 255, 255));
    n.set_pixel(1, 0, rgb(255, 255, 254));
    n.pat_blt(2, 0, 1, 1, rgb(200, 10, 10), "T", 1);
    n.pat_blt(3, 0, 1, 1, rgb(255, 255, 255), "T", 1);
    EXPECT_EQ(art(n), rows({"WKKW"}));
    n.stretch_blt(0, 0, 4, 1, src, 0, 0, 2, 1, SRCCOPY, "T", 1);
    EXPECT_EQ(art(n), rows({"WWKK"}));
}

// The see-through copy of the desk: invert a piece into a mask, OR the mask in (opaque turns
// white), then AND the piece in (opaque takes the piece's colours). White stays see-through.
TEST(BitBlt, MaskedCopyLeavesWhiteSeeThrough) {
    Pic desk({"GGGG", "GGGG"});
    Pic piece({"WRRW", "RWWB"});
    BitMap mask(1, 4, 2, "T", 1);
    mask.bit_blt(0, 0, 4, 2, piece, 0, 0, NOTSRCCOPY, "T", 1);
    EXPECT_EQ(art(mask), rows({"KWWK", "WKKW"}));
    desk.bit_blt(0, 0, 4, 2, mask, 0, 0, SRCPAINT, "T", 1);
    desk.bit_blt(0, 0, 4, 2, piece, 0, 0, SRCAND, "T", 1);
    EXPECT_EQ(art(desk), rows({"GRRG", "RGGB"}));
}

TEST(BitBlt, NonPositiveExtentsCopyNothing) {
    Pic d({"GG"}), s({"RR"});
    EXPECT_EQ(d.bit_blt(0, 0, 0, 1, s, 0, 0, SRCCOPY, "T", 1), 1);
    EXPECT_EQ(d.bit_blt(0, 0, 2, -1, s, 0, 0, SRCCOPY, "T", 1), 1);
    EXPECT_EQ(art(d), rows({"GG"}));
}

// ---- copies within one picture -------------------------------------------------------------

// Reference: the result of copying through a separate snapshot of the source.
std::vector<uint32_t> copy_via_snapshot(const BitMap& bm, int x, int y, int w, int h, int sx,
                                        int sy, uint32_t rop) {
    std::vector<uint32_t> before = words(bm), after = before;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int dx = x + i, dy = y + j, qx = sx + i, qy = sy + j;
            if (dx < 0 || dy < 0 || dx >= bm.width() || dy >= bm.height()) continue;
            if (qx < 0 || qy < 0 || qx >= bm.width() || qy >= bm.height()) continue;
            uint32_t s = before[size_t(qy) * bm.width() + qx];
            uint32_t& d = after[size_t(dy) * bm.width() + dx];
            d = rop == SRCCOPY ? s : rop == NOTSRCCOPY ? (~s & 0xFFFFFF) : rop == SRCPAINT ? (d | s) : (d & s);
        }
    return after;
}

TEST(BitBlt, OverlappingCopyWithinOnePictureReadsTheOriginal) {
    struct Shift {
        int dx, dy;
    };
    const Shift shifts[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 1}, {-2, -1}, {3, -2}, {-1, 2}, {0, 0}};
    for (int type : {0, 2}) {
        for (uint32_t rop : {SRCCOPY, SRCPAINT, NOTSRCCOPY}) {
            for (const Shift& s : shifts) {
                SCOPED_TRACE(testing::Message() << "type " << type << " shift " << s.dx << "," << s.dy
                                                << " rop " << std::hex << rop);
                BitMap bm(type, 9, 7, "T", 1);
                fill_pattern(bm, 7);
                auto expected = copy_via_snapshot(bm, 2 + s.dx, 2 + s.dy, 5, 4, 2, 2, rop);
                bm.bit_blt(2 + s.dx, 2 + s.dy, 5, 4, bm, 2, 2, rop, "T", 1);
                EXPECT_EQ(words(bm), expected);
            }
        }
    }
}

// ---- clipping -------------------------------------------------------------------------------

// Destination and source rectangles poking out of either picture at every edge: only pixels
// inside both are touched, and nothing outside the pictures is read or written.
TEST(BitBlt, ClipsAgainstDestinationAndSourceAtEveryEdge) {
    const int offsets[] = {-20, -5, -1, 0, 1, 3, 5, 6, 7, 30};
    for (int x : offsets)
        for (int y : offsets)
            for (int sx : {-3, 0, 2, 6}) {
                const int sy = sx == 2 ? -2 : sx;
                BitMap dst(0, 7, 6, "T", 1), src(2, 8, 5, "T", 1);
                fill_pattern(dst, 1);
                fill_pattern(src, 2);
                // Reference per pixel.
                std::vector<uint32_t> expected = words(dst);
                for (int j = 0; j < 6; ++j)
                    for (int i = 0; i < 9; ++i) {
                        int dx = x + i, dy = y + j, qx = sx + i, qy = sy + j;
                        if (dx < 0 || dy < 0 || dx >= 7 || dy >= 6) continue;
                        if (qx < 0 || qy < 0 || qx >= 8 || qy >= 5) continue;
                        expected[size_t(dy) * 7 + dx] = src.row(qy)[qx];
                    }
                dst.bit_blt(x, y, 9, 6, src, sx, sy, SRCCOPY, "T", 1);
                ASSERT_EQ(words(dst), expected) << "at " << x << "," << y << " from " << sx << "," << sy;
            }
}

TEST(BitBlt, HugeCoordinatesDoNotOverflow) {
    Pic d({"GG", "GG"}), s({"RR", "RR"});
    d.bit_blt(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, s, 0, 0, SRCCOPY, "T", 1);
    d.bit_blt(INT32_MAX, 0, INT32_MAX, 2, s, 0, 0, SRCCOPY, "T", 1);
    d.bit_blt(-1, -1, INT32_MAX, INT32_MAX, s, INT32_MIN, INT32_MIN, SRCCOPY, "T", 1);
    EXPECT_EQ(art(d), rows({"GG", "GG"}));
    d.bit_blt(1, 0, INT32_MAX, INT32_MAX, s, 0, 0, SRCCOPY, "T", 1);
    EXPECT_EQ(art(d), rows({"GR", "GR"}));
}

// ---- pat_blt --------------------------------------------------------------------------------

TEST(PatBlt, FillsClippedRectangleAndSetsTheBrush) {
    Pic bm({"WWWW", "WWWW", "WWWW"});
    EXPECT_EQ(bm.pat_blt(-2, 1, 4, 5, rgb(255, 0, 0), "T", 1), 1);
    EXPECT_EQ(art(bm), rows({"WWWW", "RRWW", "RRWW"}));
    EXPECT_EQ(bm.brush_colour(), rgb(255, 0, 0));
    // A negative extent fills towards smaller coordinates.
    bm.pat_blt(4, 1, -1, -1, rgb(0, 0, 255), "T", 1);
    EXPECT_EQ(art(bm), rows({"WWWB", "RRWW", "RRWW"}));
    // The brush colour is a colour reference: rgb(0, 0, 255) is the word 0x0000FF.
    EXPECT_EQ(bm.row(0)[3], 0x0000FFu);
}

// ---- stretch --------------------------------------------------------------------------------

TEST(StretchBlt, EnlargingRepeatsAndReducingDropsRowsAndColumns) {
    // Destination offset i takes source column (i * sw) / w.
    Pic src({"RGB", "KWY"});
    BitMap up(0, 7, 5, "T", 1);
    up.stretch_blt(0, 0, 7, 5, src, 0, 0, 3, 2, SRCCOPY, "T", 1);
    EXPECT_EQ(art(up), rows({"RRRGGBB", "RRRGGBB", "RRRGGBB", "KKKWWYY", "KKKWWYY"}));

    Pic big({"RGBKWYC", "GBKWYCR", "BKWYCRG", "KWYCRGB", "WYCRGBK"});
    BitMap down(0, 3, 2, "T", 1);
    down.stretch_blt(0, 0, 3, 2, big, 0, 0, 7, 5, SRCCOPY, "T", 1);
    // Columns 0, 2, 4; rows 0, 2.
    EXPECT_EQ(art(down), rows({"RBW", "BWC"}));

    // A source offset and a raster operation other than copy.
    BitMap inv(0, 2, 2, "T", 1);
    inv.stretch_blt(0, 0, 2, 2, big, 1, 1, 4, 2, NOTSRCCOPY, "T", 1);
    // Columns 1 and 3 of rows 1 and 2 (B W / K Y), inverted.
    EXPECT_EQ(art(inv), rows({"YK", "WB"}));
}

// Reference for the stretch mapping with clipping.
std::vector<uint32_t> stretch_reference(const BitMap& dst, const BitMap& src, int x, int y, int w,
                                        int h, int sx, int sy, int sw, int sh) {
    std::vector<uint32_t> out = words(dst);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int dx = x + i, dy = y + j;
            int qx = sx + int(int64_t(i) * sw / w), qy = sy + int(int64_t(j) * sh / h);
            if (dx < 0 || dy < 0 || dx >= dst.width() || dy >= dst.height()) continue;
            if (qx < 0 || qy < 0 || qx >= src.width() || qy >= src.height()) continue;
            out[size_t(dy) * dst.width() + dx] = src.row(qy)[qx];
        }
    return out;
}

TEST(StretchBlt, ClipsAtEveryEdgeConsistently) {
    std::mt19937 rng(12345);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int n = 0; n < 400; ++n) {
        BitMap dst(n % 3 == 0 ? 2 : 0, 9, 7, "T", 1), src(n % 2 ? 2 : 0, 6, 5, "T", 1);
        fill_pattern(dst, 3);
        fill_pattern(src, 4);
        const int x = pick(-12, 10), y = pick(-10, 8), w = pick(1, 20), h = pick(1, 16);
        const int sx = pick(-5, 7), sy = pick(-5, 6), sw = pick(1, 10), sh = pick(1, 9);
        auto expected = stretch_reference(dst, src, x, y, w, h, sx, sy, sw, sh);
        dst.stretch_blt(x, y, w, h, src, sx, sy, sw, sh, SRCCOPY, "T", 1);
        ASSERT_EQ(words(dst), expected) << x << "," << y << " " << w << "x" << h << " from " << sx
                                        << "," << sy << " " << sw << "x" << sh;
    }
}

TEST(StretchBlt, OntoItselfReadsTheOriginal) {
    BitMap bm(0, 8, 6, "T", 1);
    fill_pattern(bm, 5);
    BitMap copy(0, 8, 6, "T", 1);
    copy.bit_blt(0, 0, 8, 6, bm, 0, 0, SRCCOPY, "T", 1);
    auto expected = stretch_reference(bm, copy, 1, 1, 7, 5, 0, 0, 3, 2);
    bm.stretch_blt(1, 1, 7, 5, bm, 0, 0, 3, 2, SRCCOPY, "T", 1);
    EXPECT_EQ(words(bm), expected);
}

TEST(StretchBlt, NonPositiveExtentsDrawNothing) {
    Pic d({"GG"}), s({"RR"});
    d.stretch_blt(0, 0, -2, 1, s, 0, 0, 2, 1, SRCCOPY, "T", 1);
    d.stretch_blt(0, 0, 2, 1, s, 0, 0, 0, 1, SRCCOPY, "T", 1);
    d.stretch_blt(0, 0, 2, 1, s, 0, 0, 2, -1, SRCCOPY, "T", 1);
    EXPECT_EQ(art(d), rows({"GG"}));
}

// ---- bottom-up rows ---------------------------------------------------------------------------

TEST(BitType2, GetBitsGivesBottomUpRowsWhileRowGivesTopDown) {
    BitMap bm(2, 3, 2, "T", 1);
    bm.pat_blt(0, 0, 3, 1, rgb(255, 0, 0), "T", 1);  // top row red
    bm.set_pixel(2, 1, rgb(0, 0, 255));              // bottom-right blue
    uint32_t* bits = bm.get_bits("T", 1);
    EXPECT_EQ(bits[0], 0u);            // bottom-left
    EXPECT_EQ(bits[2], 0x0000FFu);     // bottom-right
    EXPECT_EQ(bits[3], 0xFF0000u);     // top-left
    EXPECT_EQ(bm.row(0), bits + 3);
    EXPECT_EQ(bm.row(1), bits);

    // A copy from a top-down picture keeps the picture upright.
    Pic src({"RG", "BK"});
    BitMap dib(2, 2, 2, "T", 1);
    dib.bit_blt(0, 0, 2, 2, src, 0, 0, SRCCOPY, "T", 1);
    uint32_t* b = dib.get_bits("T", 1);
    EXPECT_EQ(b[0], 0x0000FFu);  // bottom-left: blue
    EXPECT_EQ(b[3], 0x00FF00u);  // top-right: green
    EXPECT_EQ(art(dib), rows({"RG", "BK"}));
}

// ---- text -------------------------------------------------------------------------------------

struct TextCall {
    int x = 0, y = 0;
    std::string text;
    COLORREF colour = 0;
    int calls = 0;
};
TextCall g_text;
void record_text(BitMap& bm, int x, int y, std::string_view s, COLORREF c) {
    g_text.x = x;
    g_text.y = y;
    g_text.text = s;
    g_text.colour = c;
    ++g_text.calls;
    bm.set_pixel(x, y, c);
}

TEST(TextOut, GoesThroughTheInstalledRendererOrDrawsNothing) {
    Pic bm({"WWW"});
    TextRenderer prev = current_text_renderer();
    set_text_renderer(nullptr);
    EXPECT_EQ(bm.text_out(1, 0, "abc", 3, rgb(255, 0, 0), "T", 1), 1);
    EXPECT_EQ(art(bm), rows({"WWW"}));

    g_text = {};
    set_text_renderer(&record_text);
    EXPECT_EQ(bm.text_out(1, 0, "完成画像xyz", 6, rgb(255, 0, 0), "T", 1), 1);
    set_text_renderer(prev);
    EXPECT_EQ(g_text.calls, 1);
    EXPECT_EQ(g_text.text, "完成");  // the length counts bytes
    EXPECT_EQ(g_text.colour, rgb(255, 0, 0));
    EXPECT_EQ(art(bm), rows({"WRW"}));
}

}  // namespace
