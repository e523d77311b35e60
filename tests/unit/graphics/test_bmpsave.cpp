// The BMP writer: exact header bytes, row padding, row order, pixels outside the bitmap, and
// the whole-bitmap form.
#include <gtest/gtest.h>

#include "graphics/bitmap.h"
#include "test_picture_util.h"

using namespace picture_test;

namespace {

uint32_t le32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}

// The header every written file must start with, for a w x h rectangle.
Bytes header(uint32_t w, uint32_t h) {
    const uint32_t row = (3 * w + 3) / 4 * 4;
    Bytes b = {'B', 'M'};
    put32(b, 54 + h * row);
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, w);
    put32(b, h);
    put16(b, 1);
    put16(b, 24);
    for (int i = 0; i < 6; ++i) put32(b, 0);
    return b;
}

TEST(Bmpsave, OneRedPixelIsA58ByteFile) {
    TempDir dir;
    BitMap bm(0, 1, 1, "test", __LINE__);
    bm.set_pixel(0, 0, rgb(255, 0, 0));
    ASSERT_TRUE(bmpsave(dir / "red.bmp", bm, 0, 0, 1, 1));
    Bytes want = header(1, 1);
    want.insert(want.end(), {0x00, 0x00, 0xFF, 0x00});
    const Bytes got = read_file(dir / "red.bmp");
    EXPECT_EQ(got, want);
    EXPECT_EQ(got.size(), 58u);
    EXPECT_EQ(le32(got, 2), 58u);
}

TEST(Bmpsave, RowsArePaddedToFourBytes) {
    TempDir dir;
    const struct { int width; size_t pad; } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 0}, {5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        BitMap bm(0, c.width, 2, "test", __LINE__);
        bm.pat_blt(0, 0, c.width, 2, rgb(1, 2, 3), "test", __LINE__);
        ASSERT_TRUE(bmpsave(dir / "p.bmp", bm, 0, 0, 0, 0));
        const Bytes got = read_file(dir / "p.bmp");
        const size_t row = 3 * size_t(c.width) + c.pad;
        ASSERT_EQ(got.size(), 54 + 2 * row);
        EXPECT_EQ(Bytes(got.begin(), got.begin() + 54), header(uint32_t(c.width), 2));
        for (size_t r = 0; r < 2; ++r) {
            const size_t at = 54 + r * row;
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(Bytes(got.begin() + ptrdiff_t(at + 3 * x), got.begin() + ptrdiff_t(at + 3 * x + 3)), (Bytes{3, 2, 1}));
            for (size_t i = 0; i < c.pad; ++i) EXPECT_EQ(got[at + 3 * size_t(c.width) + i], 0) << "row " << r;
        }
    }
}

// The rectangle's bottom row is stored first, for either row layout of the bitmap; pixels of
// the rectangle outside the bitmap are written white.
TEST(Bmpsave, StoresRowsBottomUpAndOutsidePixelsAsWhite) {
    TempDir dir;
    for (int type : {0, 2}) {
        SCOPED_TRACE(type);
        BitMap bm(type, 2, 3, "test", __LINE__);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 2; ++x) bm.set_pixel(x, y, rgb(uint32_t(10 * y + x), 0, 0));
        // Rectangle (1, 1)-(3, 4): one column and one row stick out of the 2 x 3 bitmap.
        ASSERT_TRUE(bmpsave(dir / "r.bmp", bm, 1, 1, 2, 3));
        const Bytes got = read_file(dir / "r.bmp");
        Bytes want = header(2, 3);
        const Bytes rows[] = {
            {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0},  // y = 3: below the bitmap
            {0, 0, 21, 0xFF, 0xFF, 0xFF, 0, 0},          // y = 2
            {0, 0, 11, 0xFF, 0xFF, 0xFF, 0, 0},          // y = 1
        };
        for (const Bytes& r : rows) want.insert(want.end(), r.begin(), r.end());
        EXPECT_EQ(got, want);
    }
}

TEST(Bmpsave, WidthZeroWritesTheWholeBitmap) {
    TempDir dir;
    BitMap bm(0, 3, 2, "test", __LINE__);
    bm.pat_blt(0, 0, 3, 2, rgb(0, 0, 255), "test", __LINE__);
    bm.set_pixel(0, 1, rgb(0, 255, 0));
    ASSERT_TRUE(bmpsave(dir / "w.bmp", bm, 5, 7, 0, 99));  // x, y and height are ignored
    const Bytes got = read_file(dir / "w.bmp");
    ASSERT_EQ(got.size(), 54u + 2 * 12);
    EXPECT_EQ(le32(got, 18), 3u);
    EXPECT_EQ(le32(got, 22), 2u);
    EXPECT_EQ(Bytes(got.begin() + 54, got.begin() + 60), (Bytes{0, 0xFF, 0, 0xFF, 0, 0}));  // bottom row
}

TEST(Bmpsave, UnwritableFileWritesNothing) {
    TempDir dir;
    BitMap bm(0, 1, 1, "test", __LINE__);
    EXPECT_FALSE(bmpsave(dir / "no/such/folder/x.bmp", bm, 0, 0, 0, 0));
    EXPECT_FALSE(bmpsave(dir / "neg.bmp", bm, 0, 0, -1, 1));
    EXPECT_FALSE(std::filesystem::exists(dir / "neg.bmp"));
}

}  // namespace
