// The formats of the picture module through BitMap::load, as the puzzle, the background and the
// guide load them: every format loads at its size with its colours in place, a damaged or
// mislabelled file is refused with a message, transparency lies on white, and names the game
// does not read are told by their extension.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/picture_load.h"
#include "graphics/picture_module.h"
#include "graphics/picture_other.h"
#include "test_picture_util.h"
#include "tests/unit/common/other_pictures.h"

using namespace picture_test;
using other_pictures::quadrant_samples;
using other_pictures::save_picture;

// The HEVC encoder that makes the HEIC pictures of these tests keeps a few blocks to the end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }

namespace {

constexpr int kW = 64, kH = 48;

other_pictures::Samples quadrant_picture() {
    return quadrant_samples(kW, kH, 3, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}});
}

struct Format {
    const char* name;    // the file's name: the extension in the letter case a player may have
    const char* saver;   // libvips' saver, by suffix and options
    int tolerance;       // how far a lossy format may move a colour channel
    bool sixteen_bit = false;
};
const Format kFormats[] = {
    {"pic.png", ".png", 0},
    {"pic.PNG", ".png[compression=9]", 0, true},
    {"pic.webp", ".webp[lossless]", 0},
    {"pic.Webp", ".webp[Q=90]", 24},
    {"pic.gif", ".gif", 0},
    {"pic.tif", ".tif", 0},
    {"pic.TIFF", ".tif[compression=lzw]", 0},
    {"pic.heic", ".heic[compression=hevc,Q=95]", 48},
    {"pic.HEIF", ".heif[compression=hevc,Q=95]", 48},
    {"pic.avif", ".avif[Q=95]", 48},
};

int distance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int s : {16, 8, 0}) d = std::max(d, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    return d;
}

void expect_quadrants(const BitMap& bm, int tolerance) {
    ASSERT_EQ(bm.width(), kW);
    ASSERT_EQ(bm.height(), kH);
    // A few pixels in from each corner: lossy formats blur the picture's very edge.
    const struct {
        int x, y;
        uint32_t colour;
    } probes[] = {{2, 2, 0xFF0000}, {kW - 3, 2, 0x00FF00}, {2, kH - 3, 0x0000FF}, {kW - 3, kH - 3, 0xFFFFFF}};
    for (const auto& p : probes) {
        const uint32_t got = bm.row(p.y)[p.x];
        EXPECT_LE(distance(got, p.colour), tolerance) << "at " << p.x << "," << p.y << std::hex << " got " << got;
    }
}

TEST(PictureFormats, EachFormatLoadsAtItsSizeWithItsCornersInPlace) {
    TempDir dir;
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        const Bytes file = save_picture(quadrant_picture(), f.saver, 0, f.sixteen_bit);
        ASSERT_FALSE(file.empty()) << "libvips cannot write " << f.saver;
        write_file(dir / f.name, file);
        RecordingHost rec;
        BitMap bm(0, 3, 3, "test", __LINE__);
        std::string name = dir / f.name;
        ASSERT_EQ(bm.load(name, "test", __LINE__), 1);
        EXPECT_EQ(bm.load_failure(), LoadFailure::none);
        expect_quadrants(bm, f.tolerance);
        EXPECT_TRUE(rec.messages.empty());
    }
}

// A file cut short (a download that stopped half way) is refused with a message, never shown
// half-decoded, and the bitmap holds no picture afterwards.
TEST(PictureFormats, AFileCutShortIsRefusedWithAMessage) {
    TempDir dir;
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        Bytes file = save_picture(quadrant_picture(), f.saver, 0, f.sixteen_bit);
        ASSERT_FALSE(file.empty());
        file.resize(file.size() / 2);
        write_file(dir / f.name, file);
        RecordingHost rec;
        BitMap bm(0, 3, 3, "test", __LINE__);
        std::string name = dir / f.name;
        EXPECT_EQ(bm.load(name, "test", __LINE__), 0);
        EXPECT_FALSE(bm.has_picture());
        EXPECT_EQ(bm.load_failure(), LoadFailure::not_a_picture);
        ASSERT_EQ(rec.messages.size(), 1u);
        std::string ext = name.substr(name.rfind('.') + 1);
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(rec.messages[0].text, "画像が読み込めません。(" + ext + " data error)");
        EXPECT_EQ(rec.messages[0].caption, "pelto");
    }
}

// A small PNG whose chunks claim more than the file holds (found by fuzzing): the PNG library
// spends tens of seconds on it before it gives up. It is refused at once, as damaged.
TEST(PictureFormats, APngWhoseChunksOverrunTheFileIsRefusedAtOnce) {
    const Bytes file = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x06, 0x04, 0x03, 0x00, 0x00, 0x00, 0x0c, 0x2b, 0xc2,
    0xc8, 0x00, 0x00, 0x00, 0x04, 0x67, 0x41, 0x4d, 0x41, 0x00, 0x00, 0xb1, 0x8f, 0x0b, 0xfc, 0x61,
    0x05, 0x00, 0x00, 0x00, 0x20, 0x63, 0x48, 0x52, 0x4d, 0x7a, 0x00, 0x26, 0x00, 0x00, 0x00, 0x80,
    0x84, 0x00, 0x00, 0xfa, 0x00, 0x00, 0x00, 0x80, 0xe8, 0x00, 0x00, 0x75, 0x30, 0x00, 0x00, 0xea,
    0x60, 0x00, 0x00, 0x3a, 0x00, 0x1c, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0x60, 0x00, 0x00,
    0x25, 0x74, 0x45, 0x58, 0x74, 0x64, 0x61, 0x74, 0xa2, 0x3a, 0x6d, 0x6f, 0x64, 0x69, 0x66, 0x79,
    0x00, 0x32, 0x30, 0x32, 0x36, 0x2d, 0x31, 0x32, 0x2d, 0x31, 0x36, 0x54, 0x31, 0x30, 0x3a, 0x35,
    0x32, 0x3a, 0x30, 0x32, 0x2b, 0x30, 0x30, 0x3a, 0x30, 0x30, 0x5e, 0xd1, 0x2c, 0xfd, 0x00, 0x00,
    0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x2a, 0x2a, 0x2a, 0x2a, 0x2a, 0x2a, 0x2a, 0x2a,
    0x2a, 0x60, 0x82
    };
    TempDir dir;
    write_file(dir / "broken.png", file);
    RecordingHost rec;
    BitMap bm(0, 3, 3, "test", __LINE__);
    std::string name = dir / "broken.png";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(bm.load(name, "test", __LINE__), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text, "画像が読み込めません。(png data error)");
}

// Transparency is laid on white: fully transparent is white, half transparent is half way to it.
TEST(PictureFormats, TransparencyLiesOnWhite) {
    TempDir dir;
    const auto samples = quadrant_samples(kW, kH, 4, {{255, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 255, 128}, {0, 128, 0, 255}});
    for (const char* saver : {".png", ".webp[lossless]", ".tif"}) {
        SCOPED_TRACE(saver);
        write_file(dir / "alpha.png", save_picture(samples, saver));
        BitMap bm(0, 1, 1, "test", __LINE__);
        std::string name = dir / "alpha.png";
        ASSERT_EQ(bm.load(name, "test", __LINE__), 1);
        EXPECT_EQ(bm.row(2)[2], 0xFF0000u);
        EXPECT_EQ(bm.row(2)[kW - 3], 0xFFFFFFu);
        EXPECT_LE(distance(bm.row(kH - 3)[2], 0x7F7FFF), 2);
        EXPECT_EQ(bm.row(kH - 3)[kW - 3], 0x008000u);
    }
}

// A TIFF stored sideways (its orientation tag) loads upright, its sides swapped.
TEST(PictureFormats, ATiffStoredSidewaysLoadsUpright) {
    TempDir dir;
    write_file(dir / "side.tif", save_picture(quadrant_picture(), ".tif", 6));
    BitMap bm(0, 1, 1, "test", __LINE__);
    std::string name = dir / "side.tif";
    ASSERT_EQ(bm.load(name, "test", __LINE__), 1);
    ASSERT_EQ(bm.width(), kH);
    ASSERT_EQ(bm.height(), kW);
    // Turned a quarter clockwise: blue, red over white, green.
    EXPECT_EQ(bm.row(2)[2], 0x0000FFu);
    EXPECT_EQ(bm.row(2)[kH - 3], 0xFF0000u);
    EXPECT_EQ(bm.row(kW - 3)[2], 0xFFFFFFu);
    EXPECT_EQ(bm.row(kW - 3)[kH - 3], 0x00FF00u);
}

// Names and contents that do not make a picture: each is told once, in the game's own box.
TEST(PictureFormats, WhatCannotBeReadIsToldByName) {
    TempDir dir;
    write_file(dir / "photo.png", save_picture(quadrant_picture(), ".jpg"));  // a JPEG under another name
    write_file(dir / "drawing.png", Bytes{'<', 's', 'v', 'g', ' ', 'x', 'm', 'l', 'n', 's', '=', '"', 'h', 't', 't',
                                          'p', ':', '/', '/', 'w', 'w', 'w', '.', 'w', '3', '.', 'o', 'r', 'g', '/',
                                          '2', '0', '0', '0', '/', 's', 'v', 'g', '"', '/', '>'});
    write_file(dir / "page.tif", save_picture(quadrant_picture(), ".png"));
    write_file(dir / "empty.webp", Bytes{});
    write_file(dir / "layers.xcf", Bytes{'g', 'i', 'm', 'p'});
    std::filesystem::create_directory(dir / "folder.gif");
    struct Case {
        std::string name;
        int result;
        const char* message;  // nullptr: none
        LoadFailure failure;
    } cases[] = {
        {"photo.png", 1, nullptr, LoadFailure::none},
        {"drawing.png", 0, "画像が読み込めません。(png data error)", LoadFailure::not_a_picture},
        {"page.tif", 1, nullptr, LoadFailure::none},
        {"empty.webp", 0, "画像が読み込めません。(webp data error)", LoadFailure::not_a_picture},
        {"none.avif", 0, "画像が読み込めません。(avif open error)", LoadFailure::cannot_open},
        {"folder.gif", 0, "画像が読み込めません。(gif open error)", LoadFailure::cannot_open},
        {"layers.xcf", 0, "この形式の画像は読み込めません。(XCF)", LoadFailure::name_refused},
        {"layers.Xcf", 0, "この形式の画像は読み込めません。(XCF)", LoadFailure::name_refused},
        {"README", 0, "この形式の画像は読み込めません。(拡張子なし)", LoadFailure::name_refused},
        {"v.1/README", 0, "この形式の画像は読み込めません。(拡張子なし)", LoadFailure::name_refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost rec;
        BitMap bm(0, 3, 3, "test", __LINE__);
        std::string name = dir / c.name;
        EXPECT_EQ(bm.load(name, "test", __LINE__), c.result);
        EXPECT_EQ(bm.load_failure(), c.failure);
        if (!c.message) {
            EXPECT_TRUE(rec.messages.empty());
            continue;
        }
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].text, c.message);
        EXPECT_EQ(rec.messages[0].caption, "pelto");
    }
}

// A picture larger than the game holds is refused by its header, before any pixel is decoded.
TEST(PictureFormats, APictureTooLargeIsRefusedWithItsSize) {
    TempDir dir;
    Bytes png = save_picture(quadrant_picture(), ".png");
    ASSERT_GT(png.size(), 33u);
    // IHDR: width and height at 16..23, its check sum after the type and data (12..28).
    const uint32_t side = 20000;
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 4; ++k) png[size_t(16 + 4 * i + k)] = uint8_t(side >> (24 - 8 * k));
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= png[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int k = 0; k < 4; ++k) png[size_t(29 + k)] = uint8_t(crc >> (24 - 8 * k));
    write_file(dir / "huge.png", png);
    RecordingHost rec;
    BitMap bm(0, 3, 3, "test", __LINE__);
    std::string name = dir / "huge.png";
    EXPECT_EQ(bm.load(name, "test", __LINE__), 0);
    EXPECT_EQ(bm.load_failure(), LoadFailure::too_large);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text, "画像が大きすぎて読み込めません。(20000×20000)");
}

TEST(PictureFormats, TheExtensionChoosesTheReader) {
    const struct {
        const char* name;
        PictureFormat format;
    } cases[] = {
        {"a.png", PictureFormat::png},   {"a.PnG", PictureFormat::png},     {"a.webp", PictureFormat::webp},
        {"a.GIF", PictureFormat::gif},   {"a.tif", PictureFormat::tiff},    {"a.TIFF", PictureFormat::tiff},
        {"a.heic", PictureFormat::heif}, {"a.HEIF", PictureFormat::heif},   {"a.avif", PictureFormat::avif},
        {".png", PictureFormat::none},   {"a.png.x", PictureFormat::none},  {"a.tiffx", PictureFormat::none},
        {"a.jpg", PictureFormat::jpeg},  {"a.bmp", PictureFormat::bmp},     {"apng", PictureFormat::none},
    };
    for (const auto& c : cases) EXPECT_EQ(picture_format(c.name), c.format) << c.name;
}

constexpr uint32_t kUnwritten = 0xFF00FF00u;  // no decoded pixel has bits in the top byte

// The browser's loader cancels the picture it reads when the browser closes. Cancelled before
// the decode starts, nothing is decoded, whole or as a thumbnail; cancelled while it runs (the
// module asked directly, its question answered "cancelled" from the third time on), the decode
// stops part way, leaves the rest of the room unwritten and tells a failure.
TEST(PictureFormats, ACancelledDecodeStopsPartWay) {
    constexpr int kSide = 2048;
    other_pictures::Samples ramp{kSide, kSide, 3, {}};
    ramp.data.resize(size_t(kSide) * kSide * 3);
    for (size_t i = 0; i < ramp.data.size(); ++i) ramp.data[i] = uint8_t(i / 3 % 251);
    const Bytes png = save_picture(ramp, ".png[compression=1]");
    ASSERT_FALSE(png.empty());

    const std::atomic<bool> cancelled{true};
    for (int box : {0, 256}) {
        DecodedPicture pic;
        EXPECT_EQ(decode_other_memory(png.data(), png.size(), pic, box, nullptr, &cancelled), OtherStatus::data_error);
        EXPECT_EQ(pic.width, 0);
    }

    void* module = dlopen(PELTO_PICTURE_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr);
    const auto entry = reinterpret_cast<PictureModuleEntry>(dlsym(module, kPictureModuleEntry));
    ASSERT_NE(entry, nullptr);
    struct Room {
        std::vector<uint32_t> px;
        int asked = 0;
    } room;
    const PeltoPictureRequest rq{
        kPictureModuleVersion, png.data(), png.size(), 0, 0, kMaxPicturePixels,
        [](void* r, int w, int h) {
            auto& px = static_cast<Room*>(r)->px;
            px.assign(size_t(w) * size_t(h), kUnwritten);
            return px.data();
        },
        &room, [](void* r) { return ++static_cast<Room*>(r)->asked >= 3 ? 1 : 0; }, &room};
    PeltoPictureResult res{};
    entry(&rq, &res);
    EXPECT_EQ(res.status, kPictureDataError);
    ASSERT_EQ(room.px.size(), size_t(kSide) * kSide);
    EXPECT_EQ(room.px.back(), kUnwritten) << "the decode ran to the end";
    dlclose(module);
}

}  // namespace
