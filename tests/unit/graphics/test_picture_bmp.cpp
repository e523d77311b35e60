// The BMP reader: every header, bit depth and compression it accepts against hand-made bytes
// with known pixels, and a table of broken files it must refuse without reading or allocating
// beyond what the file holds.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>

#include "graphics/picture_bmp.h"
#include "test_picture_util.h"

using namespace picture_test;

namespace {

constexpr uint32_t K = 0x000000, W = 0xFFFFFF, R = 0xFF0000, G = 0x00FF00, B = 0x0000FF;

struct GoodCase {
    const char* name;
    BmpLayout layout;
    int width, height;
    std::vector<uint32_t> top_down;  // expected pixels, top row first
};

std::vector<GoodCase> good_cases() {
    const Bytes rows24 = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0,   // bottom: R G
                          0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0, 0};  // top: B W
    const Bytes rows8 = {0, 0, 1, 0,   // bottom: R R G
                         2, 1, 0, 0};  // top: B G R
    const Bytes rows1 = {0x20, 0, 0, 0,   // bottom: 0 0 1
                         0xA0, 0, 0, 0};  // top: 1 0 1
    return {
        {"1 bit", {40, 3, 2, 1, 0, {K, W}, {}, 0, rows1}, 3, 2, {W, K, W, K, K, W}},
        {"1 bit, OS/2 core header", {12, 3, 2, 1, 0, {K, W}, {}, 0, rows1}, 3, 2, {W, K, W, K, K, W}},
        {"4 bit, 4 colours used", {40, 3, 2, 4, 0, {K, R, G, B}, {}, 4, {0x30, 0x10, 0, 0, 0x12, 0x30, 0, 0}},
         3, 2, {R, G, B, B, K, R}},
        {"8 bit, 3 colours used", {40, 3, 2, 8, 0, {R, G, B}, {}, 3, rows8}, 3, 2, {B, G, R, R, R, G}},
        // The core header declares no colour count: the palette is what fits before the data.
        {"8 bit, OS/2 core header", {12, 3, 2, 8, 0, {R, G, B}, {}, 0, rows8}, 3, 2, {B, G, R, R, R, G}},
        {"24 bit", {40, 2, 2, 24, 0, {}, {}, 0, rows24}, 2, 2, {B, W, R, G}},
        {"24 bit, OS/2 core header", {12, 2, 2, 24, 0, {}, {}, 0, rows24}, 2, 2, {B, W, R, G}},
        {"24 bit, V5 header", {124, 2, 2, 24, 0, {}, {}, 0, rows24}, 2, 2, {B, W, R, G}},
        {"24 bit, top-down", {40, 2, -2, 24, 0, {}, {}, 0, rows24}, 2, 2, {R, G, B, W}},
        // The last row may come without its padding.
        {"24 bit, last row unpadded", {40, 1, 2, 24, 0, {}, {}, 0, {0xFF, 0, 0, 0, 0, 0, 0xFF}}, 1, 2, {R, B}},
        // 5-5-5: 16 -> 132, 8 -> 66, 31 -> 255.
        {"16 bit 5-5-5", {40, 2, 1, 16, 0, {}, {}, 0, {0x00, 0x7C, 0x1F, 0x41}}, 2, 1, {R, 0x8442FF}},
        {"16 bit 5-6-5 masks after the header", {40, 2, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, 0, {0x00, 0xF8, 0x00, 0xFC}},
         2, 1, {R, 0xFF8200}},
        {"16 bit 5-6-5, 52-byte header", {52, 2, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, 0, {0x00, 0xF8, 0x00, 0xFC}},
         2, 1, {R, 0xFF8200}},
        {"16 bit 5-6-5, 56-byte header", {56, 2, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F, 0}, 0, {0x00, 0xF8, 0x00, 0xFC}},
         2, 1, {R, 0xFF8200}},
        // 10-10-10: R 1023 -> 255, G 512 -> 128; then pure blue.
        {"32 bit 10-10-10 masks", {40, 2, 1, 32, 3, {}, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0,
                                   {0x00, 0x00, 0xF8, 0x3F, 0xFF, 0x03, 0x00, 0x00}},
         2, 1, {0xFF8000, B}},
        {"32 bit, red in the low byte, V4 header", {108, 1, 1, 32, 3, {}, {0xFF, 0xFF00, 0xFF0000}, 0, {0x11, 0x22, 0x33, 0x44}},
         1, 1, {0x112233}},
        {"32 bit, top byte unused", {40, 1, 1, 32, 0, {}, {}, 0, {0x33, 0x22, 0x11, 0xAA}}, 1, 1, {0x112233}},
        {"32 bit, alpha bit fields", {40, 1, 1, 32, 6, {}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0, {0x33, 0x22, 0x11, 0xAA}},
         1, 1, {0x112233}},
        // Bottom row: run of 2 red, delta (+1, +1); row 1: one blue at x 3, end of line;
        // row 2: absolute G B R (padded), a run of 5 green clipped at the right edge, end of
        // bitmap. Pixels never written are palette colour 0.
        {"RLE8", {40, 4, 3, 8, 1, {K, R, G, B}, {}, 4,
                  {0x02, 0x01, 0x00, 0x02, 0x01, 0x01, 0x01, 0x03, 0x00, 0x00,
                   0x00, 0x03, 0x02, 0x03, 0x01, 0x00, 0x05, 0x02, 0x00, 0x01}},
         4, 3, {G, B, R, G, K, K, K, B, R, R, K, K}},
        // Bottom row: a run of 5 alternating indices 1 and 2; end of line; absolute B R G
        // (two bytes, no padding); end of bitmap.
        {"RLE4", {40, 5, 2, 4, 2, {K, R, G, B}, {}, 4,
                  {0x05, 0x12, 0x00, 0x00, 0x00, 0x03, 0x31, 0x20, 0x00, 0x01}},
         5, 2, {B, R, G, K, K, R, G, R, G, R}},
    };
}

TEST(PictureBmp, DecodesEveryAcceptedVariant) {
    for (const GoodCase& c : good_cases()) {
        SCOPED_TRACE(c.name);
        const Bytes file = make_bmp(c.layout);
        DecodedPicture pic;
        ASSERT_TRUE(decode_bmp(file.data(), file.size(), pic));
        EXPECT_EQ(pic.width, c.width);
        EXPECT_EQ(pic.height, c.height);
        EXPECT_EQ(pic.pixels, c.top_down);
    }
}

TEST(PictureBmp, RleEndingWithoutEndOfBitmapKeepsWhatItWrote) {
    const Bytes file = make_bmp({40, 3, 2, 8, 1, {K, R}, {}, 2, {0x02, 0x01}});
    DecodedPicture pic;
    ASSERT_TRUE(decode_bmp(file.data(), file.size(), pic));
    EXPECT_EQ(pic.pixels, (std::vector<uint32_t>{K, K, K, R, R, K}));
}

// RLE pictures are allowed 1 Mpixel plus 128 pixels per byte of data (a run covers at most
// 255 pixels per 2 bytes); an empty 1000 x 1000 picture is inside, 4000 x 4000 is not.
TEST(PictureBmp, RlePictureSizeIsBoundByItsData) {
    const Bytes small = make_bmp({40, 1000, 1000, 8, 1, {B}, {}, 1, {0x00, 0x01}});
    DecodedPicture pic;
    ASSERT_TRUE(decode_bmp(small.data(), small.size(), pic));
    EXPECT_EQ(pic.pixels.size(), 1000u * 1000u);
    EXPECT_EQ(pic.pixels.back(), B);
    const Bytes big = make_bmp({40, 4000, 4000, 8, 1, {B}, {}, 1, {0x00, 0x01}});
    EXPECT_FALSE(decode_bmp(big.data(), big.size(), pic));
}

void patch16(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void patch32(Bytes& b, size_t at, uint32_t v) {
    patch16(b, at, v & 0xFFFF);
    patch16(b, at + 2, v >> 16);
}

// Offsets in a file with a 40-byte info header.
constexpr size_t kOffset = 10, kWidth = 18, kHeight = 22, kBits = 28, kCompression = 30;

// too_large: refused for the picture's size alone, which the player is told differently.
struct Bad { const char* name; Bytes file; bool too_large = false; };

std::vector<Bad> bad_cases() {
    // A good 3 x 2, 8-bit file with a palette of 3 (data at 66, 8 bytes) to break.
    const Bytes good = make_bmp({40, 3, 2, 8, 0, {R, G, B}, {}, 3, {0, 0, 1, 0, 2, 1, 0, 0}});
    const Bytes rle = make_bmp({40, 4, 3, 8, 1, {K, R, G, B}, {}, 4, {0x02, 0x01, 0x00, 0x01}});
    const Bytes masks = make_bmp({40, 1, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, 0, {0, 0}});
    auto with = [](Bytes b, auto change) { change(b); return b; };
    return {
        {"empty file", {}},
        {"signature only", {'B', 'M'}},
        {"cut inside the info header", Bytes(good.begin(), good.begin() + 30)},
        {"wrong signature", with(good, [](Bytes& b) { b[0] = 'X'; })},
        {"unknown header size 64", with(good, [](Bytes& b) { patch32(b, 14, 64); })},
        {"width 0", with(good, [](Bytes& b) { patch32(b, kWidth, 0); })},
        {"negative width", with(good, [](Bytes& b) { patch32(b, kWidth, uint32_t(-3)); })},
        {"height 0", with(good, [](Bytes& b) { patch32(b, kHeight, 0); })},
        {"height INT32_MIN", with(good, [](Bytes& b) { patch32(b, kHeight, 0x80000000u); }), true},
        {"2 bits per pixel", with(good, [](Bytes& b) { patch16(b, kBits, 2); })},
        {"0 bits per pixel", with(good, [](Bytes& b) { patch16(b, kBits, 0); })},
        {"embedded JPEG", with(good, [](Bytes& b) { patch32(b, kCompression, 4); })},
        {"RLE4 with 8 bits", with(good, [](Bytes& b) { patch32(b, kCompression, 2); })},
        {"bit fields with 8 bits", with(good, [](Bytes& b) { patch32(b, kCompression, 3); })},
        {"RLE top-down", with(rle, [](Bytes& b) { patch32(b, kHeight, uint32_t(-3)); })},
        {"data offset past the end", with(good, [](Bytes& b) { patch32(b, kOffset, uint32_t(b.size() + 10)); })},
        {"data offset at the end", with(good, [](Bytes& b) { patch32(b, kOffset, uint32_t(b.size())); })},
        {"data offset inside the header", with(good, [](Bytes& b) { patch32(b, kOffset, 40); })},
        {"no room for a palette", with(good, [](Bytes& b) { patch32(b, kOffset, 54); })},
        {"pixel data cut short", Bytes(good.begin(), good.end() - 2)},
        {"palette index out of range", with(good, [](Bytes& b) { b[b.size() - 2] = 3; })},
        {"over 100 Mpixel", with(good, [](Bytes& b) { patch32(b, kWidth, 20000); patch32(b, kHeight, 20000); }), true},
        {"more pixel data claimed than the file has",
         with(good, [](Bytes& b) { patch32(b, kWidth, 50000); patch32(b, kHeight, 1000); })},
        {"width 2^31 - 1", with(good, [](Bytes& b) { patch32(b, kWidth, 0x7FFFFFFF); patch32(b, kHeight, 1); }), true},
        {"bit field masks cut off", Bytes(masks.begin(), masks.begin() + 60)},
        {"RLE absolute run cut short", make_bmp({40, 4, 3, 8, 1, {K, R}, {}, 2, {0x00, 0x05, 0x01, 0x01}})},
        {"RLE delta cut short", make_bmp({40, 4, 3, 8, 1, {K, R}, {}, 2, {0x00, 0x02, 0x01}})},
        {"RLE palette index out of range", make_bmp({40, 4, 3, 8, 1, {K, R}, {}, 2, {0x02, 0x07, 0x00, 0x01}})},
        {"RLE4 nibble out of range", make_bmp({40, 4, 3, 4, 2, {K, R}, {}, 2, {0x02, 0x15, 0x00, 0x01}})},
    };
}

TEST(PictureBmp, RefusesBrokenFiles) {
    const std::vector<Bad> cases = bad_cases();
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedPicture pic;
        pic.width = 7;
        pic.pixels.assign(3, 1);
        bool too_large = !c.too_large;
        EXPECT_FALSE(decode_bmp(c.file.data(), c.file.size(), pic, &too_large));
        EXPECT_EQ(too_large, c.too_large);
        EXPECT_EQ(pic.width, 0);
        EXPECT_TRUE(pic.pixels.empty());
    }
}

// A run reaching past the right edge is dropped beyond it; a run of another row's pixels does
// not wrap into the next row.
TEST(PictureBmp, RleRunsDoNotWrapIntoTheNextRow) {
    const Bytes file = make_bmp({40, 2, 2, 8, 1, {K, R, G}, {}, 3, {0x04, 0x01, 0x00, 0x00, 0x01, 0x02, 0x00, 0x01}});
    DecodedPicture pic;
    ASSERT_TRUE(decode_bmp(file.data(), file.size(), pic));
    EXPECT_EQ(pic.pixels, (std::vector<uint32_t>{G, K, R, R}));
}

// The reader goes through the resolver and says why a file gave no picture.
TEST(PictureBmp, LoadsFromFileThroughTheResolverAndTellsWhyNot) {
    TempDir dir;
    const Bytes small = make_bmp({40, 2, 2, 24, 0, {}, {}, 0,
                                  {0, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0}});
    write_file(dir / "Pic.bmp", small);
    write_file(dir / "empty.bmp", {});
    write_file(dir / "text.bmp", {'h', 'e', 'l', 'l', 'o'});
    Bytes huge = small;
    huge[18] = 0x20, huge[19] = 0x4E;  // 20000 wide
    huge[22] = 0x20, huge[23] = 0x4E;  // 20000 high
    write_file(dir / "huge.bmp", huge);
    // Larger than any picture the game holds: refused by its size, without reading it.
    write_file(dir / "giant.bmp", small);
    std::filesystem::resize_file(dir / "giant.bmp", uintmax_t(600) << 20);

    struct Case { std::string name; LoadFailure want; };
    const Case cases[] = {
        {dir / "PIC.BMP", LoadFailure::none},
        {dir / "missing.bmp", LoadFailure::cannot_open},
        {dir.path(), LoadFailure::cannot_open},  // a folder
        {dir / "empty.bmp", LoadFailure::not_a_picture},
        {dir / "text.bmp", LoadFailure::not_a_picture},
        {dir / "huge.bmp", LoadFailure::too_large},
        {dir / "giant.bmp", LoadFailure::too_large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedPicture pic;
        EXPECT_EQ(load_bmp(c.name, pic), c.want);
        if (c.want == LoadFailure::none) EXPECT_EQ(pic.pixels, (std::vector<uint32_t>{B, W, R, G}));
        else EXPECT_TRUE(pic.pixels.empty());
    }
}


// A file written to a temporary file, for the reader that reads from files.
struct TempFile {
    FILE* f = std::tmpfile();
    explicit TempFile(const Bytes& b) {
        if (f && !b.empty()) std::fwrite(b.data(), 1, b.size(), f);
        if (f) std::fflush(f);
    }
    ~TempFile() {
        if (f) std::fclose(f);
    }
};

// Read from a file without a reduction, every accepted variant gives the pixels decode_bmp
// gives, and every broken file is refused.
TEST(PictureBmpReduced, AtFullSizeReadsAndRefusesWhatTheWholeReaderDoes) {
    for (const GoodCase& c : good_cases()) {
        SCOPED_TRACE(c.name);
        TempFile file(make_bmp(c.layout));
        ASSERT_TRUE(file.f);
        DecodedPicture pic;
        ASSERT_TRUE(decode_bmp_file_reduced(file.f, pic, {}));
        EXPECT_EQ(pic.width, c.width);
        EXPECT_EQ(pic.height, c.height);
        EXPECT_EQ(pic.pixels, c.top_down);
    }
    for (const Bad& c : bad_cases()) {
        SCOPED_TRACE(c.name);
        TempFile file(c.file);
        ASSERT_TRUE(file.f);
        DecodedPicture pic;
        EXPECT_FALSE(decode_bmp_file_reduced(file.f, pic, {}));
        EXPECT_TRUE(pic.pixels.empty());
    }
}

// A picture whose every pixel tells where it is, stored four ways, read asking for at least
// 50 x 30 of its 250 x 170: every 5th pixel of every 5th row, starting at the middle of the
// first 5 x 5 block (2, 2).
TEST(PictureBmpReduced, KeepsEveryKthPixelOfEveryKthRowFromTheMiddleOfEachBlock) {
    constexpr int w = 250, h = 170;
    // The palette index of pixel (x, y), y counted from the top.
    auto index = [](int x, int y) { return uint8_t((x + 3 * y) & 0xFF); };
    std::vector<uint32_t> grey(256);
    for (uint32_t i = 0; i < 256; ++i) grey[i] = i * 0x010101u;
    // Rows bottom-up (top-down when top_down), each made by row_bytes(y) and padded to 4 bytes.
    auto rows = [&](bool top_down, auto row_bytes) {
        Bytes data;
        for (int r = 0; r < h; ++r) {
            const Bytes b = row_bytes(top_down ? r : h - 1 - r);
            data.insert(data.end(), b.begin(), b.end());
            while (data.size() % 4) data.push_back(0);
        }
        return data;
    };
    auto rgb24 = [&](int y) {
        Bytes b;
        for (int x = 0; x < w; ++x) b.insert(b.end(), {uint8_t(y), uint8_t(x), index(x, y)});  // B G R
        return b;
    };
    auto idx8 = [&](int y) {
        Bytes b;
        for (int x = 0; x < w; ++x) b.push_back(index(x, y));
        return b;
    };
    auto bits1 = [&](int y) {
        Bytes b((w + 7) / 8, 0);
        for (int x = 0; x < w; ++x)
            if (index(x, y) & 1) b[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        return b;
    };
    // RLE8: each row one absolute run, then end of line; end of bitmap after the top row.
    Bytes rle;
    for (int r = 0; r < h; ++r) {
        const Bytes b = idx8(h - 1 - r);
        rle.insert(rle.end(), {0x00, uint8_t(w)});
        rle.insert(rle.end(), b.begin(), b.end());
        rle.insert(rle.end(), {0x00, 0x00});
    }
    rle.insert(rle.end(), {0x00, 0x01});

    struct Case {
        const char* name;
        BmpLayout layout;
        std::function<uint32_t(int x, int y)> want;
    };
    const Case cases[] = {
        {"24 bit", {40, w, h, 24, 0, {}, {}, 0, rows(false, rgb24)},
         [&](int x, int y) { return (uint32_t(index(x, y)) << 16) | (uint32_t(x) << 8) | uint32_t(y); }},
        {"24 bit, top-down", {40, w, -h, 24, 0, {}, {}, 0, rows(true, rgb24)},
         [&](int x, int y) { return (uint32_t(index(x, y)) << 16) | (uint32_t(x) << 8) | uint32_t(y); }},
        {"8 bit", {40, w, h, 8, 0, grey, {}, 256, rows(false, idx8)}, [&](int x, int y) { return grey[index(x, y)]; }},
        {"1 bit", {40, w, h, 1, 0, {K, W}, {}, 2, rows(false, bits1)}, [&](int x, int y) { return index(x, y) & 1 ? W : K; }},
        {"RLE8", {40, w, h, 8, 1, grey, {}, 256, rle}, [&](int x, int y) { return grey[index(x, y)]; }},
    };
    const PictureMinSize at_least = [](int64_t, int64_t) { return std::pair<int64_t, int64_t>(50, 30); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(make_bmp(c.layout));
        ASSERT_TRUE(file.f);
        DecodedPicture pic;
        ASSERT_TRUE(decode_bmp_file_reduced(file.f, pic, at_least));
        ASSERT_EQ(pic.width, 50);
        ASSERT_EQ(pic.height, 34);
        for (int j = 0; j < pic.height; ++j)
            for (int i = 0; i < pic.width; ++i)
                ASSERT_EQ(pic.pixels[size_t(j * pic.width + i)], c.want(2 + 5 * i, 2 + 5 * j)) << i << "," << j;
    }
}

// A reduced read that is cancelled gives no picture.
TEST(PictureBmpReduced, ACancelledReadGivesNoPicture) {
    const Bytes grey = make_bmp({40, 400, 300, 24, 0, {}, {}, 0, Bytes(size_t(400 * 3) * 300, 0x80)});
    const Bytes rle = make_bmp({40, 400, 300, 8, 1, {K, W}, {}, 2, {0xFF, 0x01, 0x00, 0x00, 0x00, 0x01}});
    for (const Bytes* b : {&grey, &rle}) {
        TempFile file(*b);
        ASSERT_TRUE(file.f);
        const std::atomic<bool> cancel{true};
        DecodedPicture pic;
        EXPECT_FALSE(decode_bmp_file_reduced(file.f, pic, {}, &cancel));
        EXPECT_TRUE(pic.pixels.empty());
        const std::atomic<bool> go_on{false};
        EXPECT_TRUE(decode_bmp_file_reduced(file.f, pic, {}, &go_on));
    }
}

}  // namespace
