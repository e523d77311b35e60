// Photos stored sideways: the EXIF orientation reader on damaged and odd segment layouts, and
// every orientation of a JPEG photo loaded upright, whole and reduced.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "graphics/bitmap.h"
#include "graphics/exif.h"
#include "graphics/picture_jpeg_upright.h"
#include "test_picture_util.h"

using namespace picture_test;

namespace {

constexpr uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF;

// 32 x 16: red, green over blue, white.
Bytes stored_photo() {
    return make_jpeg({32, 16, JCS_RGB}, quadrants(32, 16, 3, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}));
}

TEST(ExifOrientation, ReadsTheTagAndIgnoresWhatDoesNotAddUp) {
    const Bytes jpeg = stored_photo();
    const Bytes jfif = segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    Bytes cut_short = oriented(jpeg, 6);
    cut_short[4] = 0xFF;  // the Exif segment claims more bytes than the file has
    Bytes ifd_far = exif_body(tiff_with(false, 0x0112, 3, 1, 6));
    ifd_far[6 + 4] = 0xF0;  // IFD0 far outside the segment
    Bytes count_huge = exif_body(tiff_with(false, 0x0110, 3, 1, 6));
    count_huge[6 + 8] = 0xFF, count_huge[6 + 9] = 0xFF;  // 65535 entries, one present
    Bytes with_fill = oriented(jpeg, 3);
    with_fill.insert(with_fill.begin() + 2, 0xFF);  // a fill byte before the marker
    struct Case {
        const char* what;
        Bytes file;
        int orientation;
    } cases[] = {
        {"no Exif", jpeg, 1},
        {"big-endian 6", oriented(jpeg, 6, true), 6},
        {"little-endian 8", oriented(jpeg, 8, false), 8},
        {"after JFIF", with_segments(jpeg, {jfif, segment(0xE1, exif_body(tiff_with(true, 0x0112, 3, 1, 5)))}), 5},
        {"fill byte", with_fill, 3},
        {"value 0", oriented(jpeg, 0), 1},
        {"value 9", oriented(jpeg, 9), 1},
        {"another tag", with_segments(jpeg, {segment(0xE1, exif_body(tiff_with(true, 0x0110, 3, 1, 6)))}), 1},
        {"wrong type", with_segments(jpeg, {segment(0xE1, exif_body(tiff_with(true, 0x0112, 4, 1, 6)))}), 1},
        {"two values", with_segments(jpeg, {segment(0xE1, exif_body(tiff_with(true, 0x0112, 3, 2, 6)))}), 1},
        {"XMP, not Exif", with_segments(jpeg, {segment(0xE1, {'h', 't', 't', 'p', ':', '/', '/', 0})}), 1},
        {"segment past the end", cut_short, 1},
        {"IFD past the segment", with_segments(jpeg, {segment(0xE1, ifd_far)}), 1},
        {"entries past the segment", with_segments(jpeg, {segment(0xE1, count_huge)}), 1},
        {"not a JPEG", Bytes{'B', 'M', 0, 0, 0, 0}, 1},
        {"empty", Bytes{}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(jpeg_exif_orientation(c.file.data(), c.file.size()), c.orientation);
        // Every shorter head is read without reading past it.
        for (size_t n = 0; n < c.file.size() && n < 120; ++n) jpeg_exif_orientation(c.file.data(), n);
    }
}

struct Corners {
    uint32_t tl, tr, bl, br;
};
uint32_t near_colour(uint32_t p) {
    // The compressor blurs colours a little; each channel is read as on or off.
    uint32_t out = 0;
    for (int s : {16, 8, 0}) out |= (((p >> s) & 0xFF) >= 128 ? 0xFFu : 0u) << s;
    return out;
}
Corners corners_of(const BitMap& bm) {
    const int w = bm.width(), h = bm.height();
    return {near_colour(bm.row(1)[1]), near_colour(bm.row(1)[w - 2]), near_colour(bm.row(h - 2)[1]),
            near_colour(bm.row(h - 2)[w - 2])};
}
Corners corners_of(const DecodedPicture& p) {
    const auto at = [&](int x, int y) { return near_colour(p.pixels[size_t(y) * size_t(p.width) + size_t(x)]); };
    return {at(1, 1), at(p.width - 2, 1), at(1, p.height - 2), at(p.width - 2, p.height - 2)};
}

// The stored photo (red, green / blue, white) as each orientation shows it.
struct Shown {
    int orientation;
    Corners corners;
};
const Shown kShown[] = {
    {1, {R, G, B, W}}, {2, {G, R, W, B}}, {3, {W, B, G, R}}, {4, {B, W, R, G}},
    {5, {R, B, G, W}}, {6, {B, R, W, G}}, {7, {W, G, B, R}}, {8, {G, W, R, B}},
};

TEST(ExifOrientation, EveryOrientationLoadsUprightWithTheSizeAsShown) {
    TempDir dir;
    const Bytes jpeg = stored_photo();
    for (const Shown& s : kShown) {
        SCOPED_TRACE(s.orientation);
        const std::string path = dir / ("o" + std::to_string(s.orientation) + ".jpg");
        write_file(path, oriented(jpeg, s.orientation));
        RecordingHost rec;
        BitMap bm(0, 1, 1, "test", __LINE__);
        std::string name = path;
        ASSERT_EQ(bm.load(name, "test", __LINE__), 1);
        const bool sideways = s.orientation >= 5;
        EXPECT_EQ(bm.width(), sideways ? 16 : 32);
        EXPECT_EQ(bm.height(), sideways ? 32 : 16);
        const Corners c = corners_of(bm);
        EXPECT_EQ(c.tl, s.corners.tl);
        EXPECT_EQ(c.tr, s.corners.tr);
        EXPECT_EQ(c.bl, s.corners.bl);
        EXPECT_EQ(c.br, s.corners.br);
        EXPECT_TRUE(rec.messages.empty());
    }
}

// A photo without the tag loads exactly as the plain JPEG loader gives it.
TEST(ExifOrientation, WithoutTheTagThePixelsAreTheDecodersOwn) {
    TempDir dir;
    const Bytes jpeg = make_jpeg({40, 24, JCS_RGB}, quadrants(40, 24, 3, {{200, 10, 30}, {5, 90, 250}, {0, 0, 0}, {120, 130, 140}}));
    for (const Bytes& file : {jpeg, oriented(jpeg, 1)}) {
        write_file(dir / "p.jpg", file);
        DecodedPicture plain, upright;
        ASSERT_EQ(load_jpeg(dir / "p.jpg", plain), LoadFailure::none);
        ASSERT_EQ(load_jpeg_upright(dir / "p.jpg", upright), LoadFailure::none);
        EXPECT_EQ(upright.width, plain.width);
        EXPECT_EQ(upright.height, plain.height);
        EXPECT_TRUE(upright.pixels == plain.pixels);
    }
}

// Reduced decoding is asked in the terms of the picture as shown, and the reduction follows.
TEST(ExifOrientation, ReducedDecodingAsksAboutThePictureAsShown) {
    TempDir dir;
    const Bytes big = make_jpeg({256, 128, JCS_RGB}, quadrants(256, 128, 3, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}));
    for (const Shown& s : kShown) {
        SCOPED_TRACE(s.orientation);
        const bool sideways = s.orientation >= 5;
        write_file(dir / "big.jpg", oriented(big, s.orientation));
        std::pair<int64_t, int64_t> asked{};
        // Half of the shown width and height is enough.
        const JpegMinSize half = [&](int64_t w, int64_t h) {
            asked = {w, h};
            return std::pair<int64_t, int64_t>(w / 2, h / 2);
        };
        DecodedPicture whole;
        ASSERT_EQ(load_jpeg_upright(dir / "big.jpg", whole, half), LoadFailure::none);
        EXPECT_EQ(asked, (sideways ? std::pair<int64_t, int64_t>(128, 256) : std::pair<int64_t, int64_t>(256, 128)));
        EXPECT_EQ(whole.width, sideways ? 64 : 128);
        EXPECT_EQ(whole.height, sideways ? 128 : 64);
        FILE* f = std::fopen((dir / "big.jpg").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        DecodedPicture quick;
        EXPECT_EQ(decode_jpeg_file_reduced_upright(f, quick, half), JpegStatus::ok);
        std::fclose(f);
        EXPECT_EQ(quick.width, whole.width);
        EXPECT_EQ(quick.height, whole.height);
        for (const DecodedPicture* p : {&whole, &quick}) {
            const Corners c = corners_of(*p);
            EXPECT_EQ(c.tl, s.corners.tl);
            EXPECT_EQ(c.tr, s.corners.tr);
            EXPECT_EQ(c.bl, s.corners.bl);
            EXPECT_EQ(c.br, s.corners.br);
        }
    }
}

// A photo decoded straight into its turned places comes out exactly as the stored picture
// turned afterwards, for every orientation: a size whose rows do not fill the last band of
// decoded rows, a grey file (one component), and the quick reduced decoding of the browser.
TEST(ExifOrientation, TurnedWhileDecodingIsExactlyTheStoredPictureTurned) {
    TempDir dir;
    Bytes noise(size_t(45) * 37 * 3);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t((i * 2654435761u) >> 13);
    const Bytes grey_samples(noise.begin(), noise.begin() + 45 * 37);
    const struct {
        const char* what;
        Bytes jpeg;
    } pictures[] = {
        {"colour", make_jpeg({45, 37, JCS_RGB}, noise)},
        {"grey", make_jpeg({45, 37, JCS_GRAYSCALE}, grey_samples)},
    };
    const JpegMinSize half = [](int64_t w, int64_t h) { return std::pair<int64_t, int64_t>(w / 2, h / 2); };
    for (const auto& p : pictures)
        for (int o = 1; o <= 8; ++o) {
            SCOPED_TRACE(std::string(p.what) + " orientation " + std::to_string(o));
            write_file(dir / "p.jpg", oriented(p.jpeg, o));
            DecodedPicture expected, got;
            ASSERT_EQ(load_jpeg(dir / "p.jpg", expected), LoadFailure::none);
            orient_picture(expected, o);
            ASSERT_EQ(load_jpeg_upright(dir / "p.jpg", got), LoadFailure::none);
            EXPECT_EQ(got.width, expected.width);
            EXPECT_EQ(got.height, expected.height);
            EXPECT_TRUE(got.pixels == std::vector<uint32_t>(expected.pixels.begin(), expected.pixels.end()));

            FILE* f = std::fopen((dir / "p.jpg").c_str(), "rb");
            ASSERT_NE(f, nullptr);
            DecodedPicture quick_stored, quick;
            ASSERT_EQ(decode_jpeg_file_reduced(f, quick_stored, half), JpegStatus::ok);
            orient_picture(quick_stored, o);
            std::rewind(f);
            ASSERT_EQ(decode_jpeg_file_reduced_upright(f, quick, half), JpegStatus::ok);
            std::fclose(f);
            EXPECT_EQ(quick.width, quick_stored.width);
            EXPECT_TRUE(quick.pixels == std::vector<uint32_t>(quick_stored.pixels.begin(), quick_stored.pixels.end()));
        }
}

// The resident memory now (VmRSS) or its peak since the last reset (VmHWM), in bytes.
int64_t resident(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::strlen(key))) * 1024;
    return -1;
}

// A large photo stored sideways is turned without a second whole picture: loading it takes
// little more memory than the turned picture itself.
TEST(ExifOrientation, ASidewaysPhotoIsTurnedWithoutASecondWholePicture) {
    TempDir dir;
    constexpr int kW = 3000, kH = 2000;
    write_file(dir / "big.jpg", oriented(grey_jpeg(kW, kH), 6));
    const int64_t picture_bytes = int64_t(kW) * kH * 4;
    DecodedPicture pic;
    // Writing 5 to clear_refs (Linux 4.0 and later) starts the peak again from what is resident.
    if (!(std::ofstream("/proc/self/clear_refs") << "5")) GTEST_SKIP() << "the peak memory cannot be reset here";
    const int64_t before = resident("VmRSS:");
    ASSERT_EQ(load_jpeg_upright(dir / "big.jpg", pic), LoadFailure::none);
    const int64_t grown = resident("VmHWM:") - before;
    EXPECT_EQ(pic.width, kH);
    EXPECT_EQ(pic.height, kW);
    EXPECT_EQ(pic.pixels[0], 0x808080u);
    EXPECT_GE(grown, picture_bytes / 2) << "the peak was not measured";
    EXPECT_LT(grown, picture_bytes * 3 / 2);
}
}  // namespace
