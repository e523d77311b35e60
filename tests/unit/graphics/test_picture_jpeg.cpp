// The JPEG decoder on pictures made with the library's compressor: the colour models and
// progressive files it must turn into RGB, big pictures it must reduce, files cut short it
// must show, and damaged or hostile streams it must refuse without ending the process.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <utility>

#include "graphics/picture_jpeg.h"
#include "test_picture_util.h"

using namespace picture_test;

namespace {

constexpr int kSize = 32;

// The centre pixel of each quadrant of a decoded picture, top-left first.
std::vector<uint32_t> quadrant_centres(const DecodedPicture& p) {
    std::vector<uint32_t> out;
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx)
            out.push_back(p.pixels[size_t((qy * p.height / 2 + p.height / 4) * p.width + qx * p.width / 2 + p.width / 4)]);
    return out;
}

// Lossy coding moves colours a little.
void expect_near(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        for (int shift : {16, 8, 0}) {
            const int a = int((got[i] >> shift) & 0xFF), b = int((want[i] >> shift) & 0xFF);
            EXPECT_LE(std::abs(a - b), 8) << "pixel " << i << std::hex << " got " << got[i] << " want " << want[i];
        }
}

const std::vector<Bytes> kRgbQuads = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
const std::vector<uint32_t> kRgbWant = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
// Ink amounts C, M, Y, K giving red, green, blue and mid grey.
const std::vector<Bytes> kInk = {{0, 255, 255, 0}, {255, 0, 255, 0}, {255, 255, 0, 0}, {0, 0, 0, 128}};
const std::vector<uint32_t> kInkWant = {0xFF0000, 0x00FF00, 0x0000FF, 0x7F7F7F};

std::vector<Bytes> inverted(std::vector<Bytes> q) {
    for (Bytes& v : q)
        for (uint8_t& b : v) b = uint8_t(255 - b);
    return q;
}

Bytes rgb_jpeg(bool progressive = false) {
    return make_jpeg({kSize, kSize, JCS_RGB, JCS_UNKNOWN, progressive, -1, nullptr, 0},
                     quadrants(kSize, kSize, 3, kRgbQuads));
}

TEST(PictureJpeg, DecodesEveryColourModelAsRgb) {
    struct Case {
        const char* name;
        JpegParams layout;
        int components;
        std::vector<Bytes> samples;
        std::vector<uint32_t> want;
    };
    const std::vector<Case> cases = {
        {"YCbCr baseline", {kSize, kSize, JCS_RGB}, 3, kRgbQuads, kRgbWant},
        {"YCbCr progressive", {kSize, kSize, JCS_RGB, JCS_UNKNOWN, true}, 3, kRgbQuads, kRgbWant},
        {"RGB without colour transform", {kSize, kSize, JCS_RGB, JCS_RGB}, 3, kRgbQuads, kRgbWant},
        {"greyscale", {kSize, kSize, JCS_GRAYSCALE}, 1, {{0}, {85}, {170}, {255}},
         {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF}},
        {"greyscale progressive", {kSize, kSize, JCS_GRAYSCALE, JCS_UNKNOWN, true}, 1, {{0}, {85}, {170}, {255}},
         {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF}},
        // Files with Adobe's marker store 255 - ink; files without it store the ink.
        {"CMYK with Adobe marker (inverted)", {kSize, kSize, JCS_CMYK, JCS_CMYK, false, 1}, 4, inverted(kInk), kInkWant},
        {"CMYK without Adobe marker", {kSize, kSize, JCS_CMYK, JCS_CMYK, false, 0}, 4, kInk, kInkWant},
        {"YCCK (inverted)", {kSize, kSize, JCS_CMYK, JCS_YCCK}, 4, inverted(kInk), kInkWant},
        {"CMYK progressive", {kSize, kSize, JCS_CMYK, JCS_CMYK, true, 1}, 4, inverted(kInk), kInkWant},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = make_jpeg(c.layout, quadrants(kSize, kSize, c.components, c.samples));
        DecodedPicture pic;
        ASSERT_EQ(decode_jpeg_memory(file.data(), file.size(), pic), JpegStatus::ok);
        EXPECT_EQ(pic.width, kSize);
        EXPECT_EQ(pic.height, kSize);
        ASSERT_EQ(pic.pixels.size(), size_t(kSize * kSize));
        expect_near(quadrant_centres(pic), c.want);
    }
}

TEST(PictureJpeg, NonSquarePictureKeepsItsShape) {
    const Bytes file = make_jpeg({40, 8, JCS_RGB}, quadrants(40, 8, 3, kRgbQuads));
    DecodedPicture pic;
    ASSERT_EQ(decode_jpeg_memory(file.data(), file.size(), pic), JpegStatus::ok);
    EXPECT_EQ(pic.width, 40);
    EXPECT_EQ(pic.height, 8);
    expect_near({pic.pixels[1 * 40 + 5], pic.pixels[6 * 40 + 35]}, {0xFF0000, 0xFFFFFF});
}

// A picture of noise, whose coded data is spread evenly over its rows.
constexpr int kNoiseW = 64, kNoiseH = 256;
Bytes noise_jpeg(bool progressive = false) {
    Bytes samples(size_t(kNoiseW * kNoiseH * 3));
    uint32_t r = 12345;
    for (uint8_t& b : samples) {
        r = r * 1103515245u + 12345u;
        b = uint8_t(r >> 16);
    }
    return make_jpeg({kNoiseW, kNoiseH, JCS_RGB, JCS_UNKNOWN, progressive}, samples);
}

// A progressive greyscale file with 568 scans: the DC scan, then each AC coefficient on its
// own, refined bit by bit.
Bytes many_scans_jpeg() {
    static std::vector<jpeg_scan_info> scans;
    if (scans.empty()) {
        scans.push_back({1, {0}, 0, 0, 0, 0});
        for (int k = 1; k < 64; ++k) {
            scans.push_back({1, {0}, k, k, 0, 8});
            for (int al = 7; al >= 0; --al) scans.push_back({1, {0}, k, k, al + 1, al});
        }
    }
    return make_jpeg({8, 8, JCS_GRAYSCALE, JCS_UNKNOWN, false, -1, scans.data(), int(scans.size())},
                     Bytes(64, 77));
}

TEST(PictureJpeg, RefusesDamagedAndHostileStreams) {
    const Bytes good = rgb_jpeg();
    const Bytes prog = rgb_jpeg(true);
    const Bytes noise = noise_jpeg();
    Bytes bad_precision = good;
    bad_precision[find_sof(good) + 4] = 12;
    Bytes no_components = good;
    no_components[find_sof(good) + 9] = 0;
    struct Bad { const char* name; Bytes file; };
    const std::vector<Bad> cases = {
        {"empty", {}},
        {"not a JPEG", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"cut inside the headers", Bytes(good.begin(), good.begin() + 40)},
        {"cut before the scan data", Bytes(good.begin(), good.begin() + ptrdiff_t(scan_data(good)))},
        {"unsupported precision", bad_precision},
        {"no components", no_components},
        // Too little data for the picture it claims: the stream ends long before half of it.
        {"scan cut at 40 %", cut_in_scan(noise, 0.4)},
        {"progressive, first scan cut early", Bytes(prog.begin(), prog.begin() + ptrdiff_t(scan_data(prog) + 10))},
        {"tiny file claiming 400 Mpixel", with_size(good, 20000, 20000)},
        {"tiny file claiming 81 Mpixel", with_size(good, 9000, 9000)},
        {"progressive file claiming 81 Mpixel", with_size(prog, 9000, 9000)},
        {"568 scans", many_scans_jpeg()},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedPicture pic;
        pic.width = 5;
        EXPECT_EQ(decode_jpeg_memory(c.file.data(), c.file.size(), pic), JpegStatus::data_error);
        EXPECT_EQ(pic.width, 0);
        EXPECT_TRUE(pic.pixels.empty());
    }
}

// A download that stopped early still shows: the rows that arrived as they are, the rest grey,
// as long as at least half of the rows (or a whole scan of a progressive file) arrived.
TEST(PictureJpeg, FileCutShortShowsWhatArrived) {
    const Bytes full = noise_jpeg();
    const Bytes prog = noise_jpeg(true);
    DecodedPicture whole;
    ASSERT_EQ(decode_jpeg_memory(full.data(), full.size(), whole), JpegStatus::ok);
    struct Case { const char* name; Bytes file; bool grey_bottom; };
    const std::vector<Case> cases = {
        {"85 % arrived", cut_in_scan(full, 0.85), true},
        {"60 % arrived", cut_in_scan(full, 0.6), true},
        {"end-of-image marker missing", Bytes(full.begin(), full.end() - 2), false},
        {"progressive, cut in the second scan", Bytes(prog.begin(), prog.begin() + ptrdiff_t(scan_data(prog, 2) + 10)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedPicture pic;
        ASSERT_EQ(decode_jpeg_memory(c.file.data(), c.file.size(), pic), JpegStatus::ok);
        ASSERT_EQ(pic.width, kNoiseW);
        ASSERT_EQ(pic.height, kNoiseH);
        if (c.name[0] == 'p') continue;  // progressive: the whole picture, only less sharp
        const size_t half = size_t(kNoiseW * kNoiseH / 2);
        EXPECT_TRUE(std::equal(pic.pixels.begin(), pic.pixels.begin() + ptrdiff_t(half), whole.pixels.begin()))
            << "the top half is the picture";
        const auto last_row = pic.pixels.end() - kNoiseW;
        if (c.grey_bottom)
            EXPECT_TRUE(std::all_of(last_row, pic.pixels.end(), [](uint32_t p) { return p == 0x808080; }));
        else
            EXPECT_TRUE(std::equal(last_row, pic.pixels.end(), whole.pixels.end() - kNoiseW));
    }
}

// Damage the decoder can step over (stray bytes between markers) is only a warning: the
// picture still loads.
TEST(PictureJpeg, StrayBytesBetweenMarkersAreTolerated) {
    Bytes file = rgb_jpeg();
    file.insert(file.begin() + 2, {0x12, 0x34, 0x56});  // after the start-of-image marker
    DecodedPicture pic;
    ASSERT_EQ(decode_jpeg_memory(file.data(), file.size(), pic), JpegStatus::ok);
    expect_near(quadrant_centres(pic), kRgbWant);
}

// A picture within the limit comes out at its own size; one over it reduced by the decoder to
// 1/2, 1/4 or 1/8 of its width and height (rounded up), the least reduction that fits, still
// upright; one that even 1/8 leaves over the limit is too large.
TEST(PictureJpeg, PictureOverTheLimitIsReduced) {
    const Bytes square = rgb_jpeg();  // 32 x 32
    const Bytes oblong = make_jpeg({50, 30, JCS_RGB}, quadrants(50, 30, 3, kRgbQuads));
    struct Case { const char* name; const Bytes& file; int64_t limit; JpegStatus want; int w, h, denom; };
    const Case cases[] = {
        {"exactly the limit", square, 1024, JpegStatus::ok, 32, 32, 1},
        {"one pixel over", square, 1023, JpegStatus::ok, 16, 16, 2},
        {"half fits exactly", square, 256, JpegStatus::ok, 16, 16, 2},
        {"a quarter", square, 255, JpegStatus::ok, 8, 8, 4},
        {"an eighth", square, 16, JpegStatus::ok, 4, 4, 8},
        {"even an eighth too large", square, 15, JpegStatus::too_large, 0, 0, 1},
        {"sizes rounded up", oblong, 200, JpegStatus::ok, 13, 8, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedPicture pic;
        JpegSource source;
        EXPECT_EQ(decode_jpeg_memory(c.file.data(), c.file.size(), pic, c.limit, &source), c.want);
        EXPECT_EQ(pic.width, c.w);
        EXPECT_EQ(pic.height, c.h);
        EXPECT_EQ(source.width, &c.file == &square ? 32 : 50);
        EXPECT_EQ(source.scale_denom, c.denom);
        if (c.want == JpegStatus::ok && &c.file == &square) expect_near(quadrant_centres(pic), kRgbWant);
    }
}

// Photos of 108 and 200 Mpixel, common from phones, load reduced to a fraction of the memory a
// picture may take; a picture no reduction brings down, or whose decoding would need too much
// working memory, is too large (not damaged).
TEST(PictureJpeg, BigPhotosLoadReducedOrAreTooLarge) {
    struct Case { const char* name; Bytes file; JpegStatus want; int w, h; int64_t source_w, source_h; };
    const std::vector<Case> cases = {
        {"108 Mpixel", grey_jpeg(12000, 9000), JpegStatus::ok, 6000, 4500, 12000, 9000},
        {"200 Mpixel", grey_jpeg(16320, 12240), JpegStatus::ok, 4080, 3060, 16320, 12240},
        {"3.6 Gpixel", grey_jpeg(60000, 60000), JpegStatus::too_large, 0, 0, 60000, 60000},
        // 1/8 would fit, but a progressive file needs all its coefficients in memory (4.8 GB).
        {"progressive 1.6 Gpixel", with_size(rgb_jpeg(true), 40000, 40000), JpegStatus::too_large, 0, 0, 40000, 40000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedPicture pic;
        JpegSource source;
        EXPECT_EQ(decode_jpeg_memory(c.file.data(), c.file.size(), pic, kMaxPicturePixels, &source), c.want);
        EXPECT_EQ(pic.width, c.w);
        EXPECT_EQ(pic.height, c.h);
        EXPECT_EQ(source.width, c.source_w);
        EXPECT_EQ(source.height, c.source_h);
        EXPECT_LE(pic.pixels.capacity(), size_t(kMaxReducedPixels));
        if (c.want == JpegStatus::ok) {
            EXPECT_EQ(pic.pixels.front(), 0x808080u);
            EXPECT_EQ(pic.pixels.back(), 0x808080u);
        }
    }
}

// The file path uses the library's stdio source; the decoder starts at the file's position.
TEST(PictureJpeg, DecodesFromAnOpenFile) {
    TempDir dir;
    write_file(dir / "q.jpg", rgb_jpeg());
    FILE* f = std::fopen((dir / "q.jpg").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    DecodedPicture pic;
    EXPECT_EQ(decode_jpeg_file(f, pic), JpegStatus::ok);
    std::fclose(f);
    expect_near(quadrant_centres(pic), kRgbWant);

    // A file cut short: through the stdio source too, enough data loads and too little does not.
    for (auto [share, want] : {std::pair{0.9, JpegStatus::ok}, std::pair{0.2, JpegStatus::data_error}}) {
        SCOPED_TRACE(share);
        write_file(dir / "cut.jpg", cut_in_scan(noise_jpeg(), share));
        f = std::fopen((dir / "cut.jpg").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(decode_jpeg_file(f, pic), want);
        std::fclose(f);
    }
}

}  // namespace

namespace {
// The reference: the library's own decoding at scale M/8 with its defaults (the exact transform
// and smoothed colour planes), as RGB pixels.
std::vector<uint32_t> library_decode(const Bytes& file, unsigned m, int& w, int& h) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, file.data(), (unsigned long)file.size());
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    d.scale_num = m;
    d.scale_denom = 8;
    jpeg_start_decompress(&d);
    w = int(d.output_width);
    h = int(d.output_height);
    std::vector<uint32_t> px;
    Bytes row(size_t(w) * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&d, &r, 1);
        for (int x = 0; x < w; ++x)
            px.push_back(uint32_t(row[size_t(x) * 3]) << 16 | uint32_t(row[size_t(x) * 3 + 1]) << 8 | row[size_t(x) * 3 + 2]);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return px;
}
}  // namespace

// A puzzle picture loaded reduced is decoded as exactly as the library decodes at that scale;
// only thumbnails may take the quick mode, and the comparison can tell the two apart.
TEST(PictureJpeg, APuzzlePictureLoadedReducedIsDecodedExactly) {
    const int W = 256, H = 192;
    Bytes samples;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Fine detail in colour, where a quick decoding and unsmoothed colour planes show.
            samples.push_back(uint8_t((x * 7 + y * 3) & 0xFF));
            samples.push_back(uint8_t(((x / 3) % 2) * 200 + y / 4));
            samples.push_back(uint8_t((x ^ y) & 0xFF));
        }
    const Bytes file = make_jpeg({W, H, JCS_RGB}, samples);
    const std::string name = testing::TempDir() + "pelto_reduced_exact.jpg";
    {
        FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    const JpegMinSize half = [](int64_t w, int64_t h) { return std::make_pair(w / 2, h / 2); };
    DecodedPicture puzzle;
    ASSERT_EQ(load_jpeg(name, puzzle, half), LoadFailure::none);
    int w = 0, h = 0;
    const std::vector<uint32_t> exact = library_decode(file, 4, w, h);
    ASSERT_EQ(puzzle.width, w);
    ASSERT_EQ(puzzle.height, h);
    EXPECT_EQ(w, W / 2);
    const std::vector<uint32_t> got(puzzle.pixels.begin(), puzzle.pixels.end());
    EXPECT_TRUE(got == exact) << "the puzzle picture differs from the exact decoding";

    FILE* f = std::fopen(name.c_str(), "rb");
    ASSERT_TRUE(f);
    DecodedPicture thumb;
    ASSERT_EQ(decode_jpeg_file_reduced(f, thumb, half), JpegStatus::ok);
    // A cancelled reduced decode gives nothing.
    std::rewind(f);
    const std::atomic<bool> cancel{true};
    DecodedPicture cancelled;
    EXPECT_EQ(decode_jpeg_file_reduced(f, cancelled, half, &cancel), JpegStatus::data_error);
    EXPECT_TRUE(cancelled.pixels.empty());
    std::fclose(f);
    std::remove(name.c_str());
    const std::vector<uint32_t> quick(thumb.pixels.begin(), thumb.pixels.end());
    EXPECT_FALSE(quick == exact) << "the quick decoding cannot be told from the exact one here";
}
