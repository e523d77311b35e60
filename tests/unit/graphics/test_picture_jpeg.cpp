// The JPEG decoder on pictures made with the library's compressor: the colour models and
// progressive files it must turn into RGB, and damaged or hostile streams it must refuse
// without ending the process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/picture_jpeg.h"
#include "test_picture_util.h"

using namespace picture_test;

namespace {

constexpr int kSize = 32;

// The centre pixel of each quadrant of a decoded kSize x kSize picture, top-left first.
std::vector<uint32_t> quadrant_centres(const DecodedPicture& p) {
    std::vector<uint32_t> out;
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx)
            out.push_back(p.pixels[size_t((qy * kSize / 2 + kSize / 4) * p.width + qx * kSize / 2 + kSize / 4)]);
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

// Offsets of the frame header fields after the SOF0/SOF2 marker.
size_t find_sof(const Bytes& b) {
    for (size_t i = 0; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) return i;
    return 0;
}
Bytes with_size(Bytes b, unsigned w, unsigned h) {
    const size_t sof = find_sof(b);
    b[sof + 5] = uint8_t(h >> 8);
    b[sof + 6] = uint8_t(h);
    b[sof + 7] = uint8_t(w >> 8);
    b[sof + 8] = uint8_t(w);
    return b;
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
    Bytes bad_precision = good;
    bad_precision[find_sof(good) + 4] = 12;
    Bytes no_components = good;
    no_components[find_sof(good) + 9] = 0;
    struct Bad { const char* name; Bytes file; };
    const std::vector<Bad> cases = {
        {"empty", {}},
        {"not a JPEG", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"cut inside the headers", Bytes(good.begin(), good.begin() + 40)},
        {"cut in the middle of the scan", Bytes(good.begin(), good.begin() + ptrdiff_t(good.size() * 3 / 4))},
        {"progressive cut after the first scans", Bytes(prog.begin(), prog.begin() + ptrdiff_t(prog.size() / 2))},
        {"unsupported precision", bad_precision},
        {"no components", no_components},
        {"over 100 Mpixel", with_size(good, 20000, 20000)},
        // Far too little data for the size it claims: the stream ends long before the picture.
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

// Damage the decoder can step over (stray bytes between markers) is only a warning: the
// picture still loads.
TEST(PictureJpeg, StrayBytesBetweenMarkersAreTolerated) {
    Bytes file = rgb_jpeg();
    file.insert(file.begin() + 2, {0x12, 0x34, 0x56});  // after the start-of-image marker
    DecodedPicture pic;
    ASSERT_EQ(decode_jpeg_memory(file.data(), file.size(), pic), JpegStatus::ok);
    expect_near(quadrant_centres(pic), kRgbWant);
}

TEST(PictureJpeg, PixelLimitIsInclusive) {
    const Bytes file = rgb_jpeg();
    DecodedPicture pic;
    EXPECT_EQ(decode_jpeg_memory(file.data(), file.size(), pic, kSize * kSize), JpegStatus::ok);
    EXPECT_EQ(decode_jpeg_memory(file.data(), file.size(), pic, kSize * kSize - 1), JpegStatus::data_error);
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

    Bytes cut = rgb_jpeg();
    cut.resize(cut.size() / 2);
    write_file(dir / "cut.jpg", cut);
    f = std::fopen((dir / "cut.jpg").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(decode_jpeg_file(f, pic), JpegStatus::data_error);
    std::fclose(f);
}

}  // namespace
