// BitMap::load: which names are accepted, what happens to the caller's name, which failures
// are reported, and that the loaded picture lands in the bitmap the right way up for every
// bit type.
#include <gtest/gtest.h>

#include "graphics/bitmap.h"
#include "test_picture_util.h"
#include "tests/unit/common/fifo.h"

using namespace picture_test;

namespace {

// A name the game does not read is told by its extension, in the game's own box.
const std::string kFormatMsg = "この形式の画像は読み込めません。";
const char* const kOpenMsg = "画像が読み込めません。(jpeg open error)";
const char* const kDataMsg = "画像が読み込めません。(jpeg data error)";

constexpr uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF;

// 2 x 2: top row B W, bottom row R G.
Bytes small_bmp() {
    return make_bmp({40, 2, 2, 24, 0, {}, {}, 0,
                     {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0, 0}});
}
// 16 x 16 quadrants: red, green over blue, white.
Bytes small_jpeg() {
    return make_jpeg({16, 16, JCS_RGB}, quadrants(16, 16, 3, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}));
}

TEST(PictureLoad, NameRules) {
    TempDir dir;
    write_file(dir / "pic.bmp", small_bmp());
    write_file(dir / "pic.jpg", small_jpeg());
    write_file(dir / "a.jpeg", small_jpeg());
    write_file(dir / "データ.jpg", small_jpeg());
    std::filesystem::create_directory(dir / "sub");
    write_file(dir / "sub/Photo.Jpg", small_jpeg());
    write_file(dir / "bad.jpg", small_bmp());
    write_file(dir / "bad.bmp", small_jpeg());
    Bytes huge_bmp = small_bmp();
    huge_bmp[18] = 0x20, huge_bmp[19] = 0x4E;  // 20000 x 20000
    huge_bmp[22] = 0x20, huge_bmp[23] = 0x4E;
    write_file(dir / "huge.bmp", huge_bmp);
    write_file(dir / "huge.jpg", grey_jpeg(60000, 60000));
    write_file(dir / "big.jpg", grey_jpeg(16320, 12240));
    InFolder here(dir.path());

    struct Case {
        const char* given;
        int result;
        const char* message;  // nullptr: none
        LoadFailure failure;
    };
    constexpr LoadFailure ok = LoadFailure::none, refused = LoadFailure::name_refused,
                          missing = LoadFailure::cannot_open, unreadable = LoadFailure::not_a_picture,
                          large = LoadFailure::too_large;
    const Case cases[] = {
        // Refused before any file is looked at.
        {"a.bm", 0, "(BM)", refused},
        {"", 0, "(拡張子なし)", refused},
        {"x.pcx", 0, "(PCX)", refused},
        {".JPEG", 0, "(JPEG)", refused},
        {".jpeg", 0, "(JPEG)", refused},
        {"pic.bmpx", 0, "(BMPX)", refused},
        // Accepted in any letter case; the caller's name stays as it was.
        {"a.JPEG", 1, nullptr, ok},
        {"a.JpEg", 1, nullptr, ok},
        {"pic.bmp", 1, nullptr, ok},
        {"pic.Bmp", 1, nullptr, ok},
        {"pic.BMP", 1, nullptr, ok},
        {"pic.jpg", 1, nullptr, ok},
        {"PIC.JPG", 1, nullptr, ok},
        {"データ.jpg", 1, nullptr, ok},
        {"sub\\photo.jpg", 1, nullptr, ok},
        // Unreadable files: JPEG failures are reported, BMP failures are left to the caller.
        {"none.bmp", 0, nullptr, missing},
        {"bad.bmp", 0, nullptr, unreadable},
        {"none.jpg", 0, kOpenMsg, missing},
        {"bad.jpg", 0, kDataMsg, unreadable},
        // Too large for the game: a JPEG photo is reduced as far as the decoder can; beyond that,
        // and for a BMP file, the picture is refused as too large.
        {"big.jpg", 1, nullptr, ok},
        {"huge.jpg", 0, "画像が大きすぎて読み込めません。(60000×60000)", large},
        {"huge.bmp", 0, nullptr, large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        RecordingHost rec;
        BitMap bm(0, 3, 3, "test", __LINE__);
        std::string name = c.given;
        EXPECT_EQ(bm.load(name, "test", __LINE__), c.result);
        EXPECT_EQ(name, c.given);
        EXPECT_EQ(bm.has_picture(), c.result == 1);
        EXPECT_EQ(bm.load_failure(), c.failure);
        if (c.result == 0) {
            // The previous picture is gone.
            EXPECT_EQ(bm.width(), 0);
            EXPECT_EQ(bm.height(), 0);
        }
        if (c.message) {
            ASSERT_EQ(rec.messages.size(), 1u);
            // The readers' own messages keep their caption; a refused name gets the game's.
            const bool refusal = c.failure == refused;
            EXPECT_EQ(rec.messages[0].text, refusal ? kFormatMsg + c.message : std::string(c.message));
            EXPECT_EQ(rec.messages[0].caption, refusal ? "pelto" : "glapi");
            EXPECT_EQ(rec.messages[0].owner, nullptr);
            EXPECT_EQ(rec.messages[0].type, unsigned(MB_OK));
        } else {
            EXPECT_TRUE(rec.messages.empty());
        }
    }
    // Twins whose names differ only in the extension's case: each name loads its own file.
    write_file(dir / "twin.jpg", small_jpeg());
    write_file(dir / "twin.JPG", grey_jpeg(8, 8));
    for (const auto& [given, width] : {std::pair<const char*, int>{"twin.jpg", 16}, {"twin.JPG", 8}}) {
        BitMap bm(0, 1, 1, "test", __LINE__);
        std::string name = given;
        ASSERT_EQ(bm.load(name, "test", __LINE__), 1) << given;
        EXPECT_EQ(bm.width(), width) << given;
    }
    // The reason is the last load's: a good load after a failed one clears it.
    BitMap bm(0, 1, 1, "test", __LINE__);
    std::string bad = "none.bmp", good = "pic.bmp";
    bm.load(bad, "test", __LINE__);
    ASSERT_EQ(bm.load(good, "test", __LINE__), 1);
    EXPECT_EQ(bm.load_failure(), LoadFailure::none);
}

// A pipe named as the picture is refused at once: opening it for reading would wait for a
// writer that never comes, and the game (or pelto-cut) would hang.
TEST(PictureLoad, PipeIsRefusedWithoutWaiting) {
    TempDir dir;
    struct Case {
        const char* file;
        const char* message;  // nullptr: none
    };
    const Case cases[] = {{"pipe.bmp", nullptr}, {"pipe.jpg", kOpenMsg}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(make_fifo(dir / c.file));
        RecordingHost rec;
        BitMap bm(0, 3, 3, "test", __LINE__);
        std::string name = dir / c.file;
        int result = -1;
        EXPECT_TRUE(finishes_promptly(dir / c.file, [&] { result = bm.load(name, "test", __LINE__); }));
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(bm.has_picture());
        EXPECT_EQ(bm.load_failure(), LoadFailure::cannot_open);
        if (c.message) {
            ASSERT_EQ(rec.messages.size(), 1u);
            EXPECT_EQ(rec.messages[0].text, c.message);
        } else {
            EXPECT_TRUE(rec.messages.empty());
        }
    }
}

// The picture is stored according to the bitmap's bit type: top row first for type 0,
// bottom row first (get_bits) for type 2; row() gives the top row for both.
TEST(PictureLoad, PictureKeepsTheBitTypeAndStandsUpright) {
    TempDir dir;
    write_file(dir / "p.bmp", small_bmp());
    for (int type : {0, 2}) {
        SCOPED_TRACE(type);
        BitMap bm(type, 1, 1, "test", __LINE__);
        std::string name = dir / "p.bmp";
        ASSERT_EQ(bm.load(name, "test", __LINE__), 1);
        EXPECT_EQ(bm.bit_type(), type);
        EXPECT_EQ(bm.row(0)[0], B);
        EXPECT_EQ(bm.row(0)[1], W);
        EXPECT_EQ(bm.row(1)[0], R);
        EXPECT_EQ(bm.get_pixel(1, 1), rgb(0, 255, 0));
        if (type == 2) {
            const uint32_t* bits = bm.get_bits("test", __LINE__);
            EXPECT_EQ(bits[0], R);  // bottom-left
            EXPECT_EQ(bits[3], W);  // top-right
        }
    }
}

TEST(PictureLoad, JpegSizeAndOrientation) {
    TempDir dir;
    write_file(dir / "photo.jpg", make_jpeg({24, 8, JCS_RGB},
                                            quadrants(24, 8, 3, {{255, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 0, 255}})));
    BitMap bm(0, 1, 1, "test", __LINE__);
    std::string name = dir / "photo.jpg";
    ASSERT_EQ(bm.load(name, "test", __LINE__), 1);
    EXPECT_EQ(name, dir / "photo.jpg");  // the name is left as it was
    BitmapInfo info;
    bm.get_object(&info, "test", __LINE__);
    EXPECT_EQ(info.width, 24);
    EXPECT_EQ(info.height, 8);
    EXPECT_EQ(info.bits_pixel, 32);
    // Top scanline (red) at the top.
    EXPECT_GE(bm.get_pixel(12, 0) & 0xFF, 240u);
    EXPECT_GE((bm.get_pixel(12, 7) >> 16) & 0xFF, 240u);
}

TEST(PictureLoad, PictureSavedWithBmpsaveLoadsBackUnchanged) {
    TempDir dir;
    BitMap src(0, 7, 5, "test", __LINE__);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) src.set_pixel(x, y, rgb(x * 36, y * 60, (x * y) * 7 + 1));
    ASSERT_TRUE(bmpsave(dir / "out.bmp", src, 0, 0, 0, 0));
    BitMap back(2, 1, 1, "test", __LINE__);
    std::string name = dir / "out.bmp";
    ASSERT_EQ(back.load(name, "test", __LINE__), 1);
    ASSERT_EQ(back.width(), 7);
    ASSERT_EQ(back.height(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(back.get_pixel(x, y), src.get_pixel(x, y)) << x << "," << y;
}

}  // namespace
