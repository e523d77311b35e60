// Loading the puzzle's picture from a JPEG file: a photo the puzzle shows at half its size or
// less is decoded reduced by the decoder, the puzzle's size stays what the stretch rule gives
// from the stored size, and damaged files are refused with the loader's own words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "construction/cut.h"
#include "tests/unit/graphics/test_picture_util.h"

using namespace picture_test;

namespace {

const std::vector<Bytes> kQuads = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {200, 200, 40}};
const COLORREF kQuadColours[] = {rgb(200, 40, 40), rgb(40, 200, 40), rgb(40, 40, 200), rgb(200, 200, 40)};

Bytes quad_jpeg(int w, int h) { return make_jpeg({w, h, JCS_RGB}, quadrants(w, h, 3, kQuads)); }

// Lossy coding and scaling move colours a little.
bool near(COLORREF got, COLORREF want) {
    for (int shift : {16, 8, 0})
        if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 12) return false;
    return true;
}

// Every quadrant of the puzzle's picture keeps its colour: the whole picture was scaled, not a
// part of it, and upright.
void expect_quadrants(const BitMap& pic) {
    const int w = pic.width(), h = pic.height();
    for (int q = 0; q < 4; ++q) {
        const int x = (q % 2) * w / 2 + w / 4, y = (q / 2) * h / 2 + h / 4;
        EXPECT_TRUE(near(pic.get_pixel(x, y), kQuadColours[q]))
            << "quadrant " << q << std::hex << " got " << pic.get_pixel(x, y);
    }
}

}  // namespace

// The kept picture (the guide's) is the picture as decoded, so its size shows the reduction.
TEST(Stretch, PhotosShownAtHalfOrLessAreDecodedReduced) {
    TempDir dir;
    RecordingHost host;
    struct Case {
        const char* name;
        int w, h, stretch;
        int decoded_w, decoded_h;  // the kept picture
    };
    const Case cases[] = {
        {"not scaled", 400, 300, 0, 400, 300},
        {"enlarged", 400, 300, 600, 400, 300},
        {"scaled by 1.6: whole", 400, 300, 250, 400, 300},
        {"scaled by just under 2: whole", 400, 300, 203, 400, 300},
        {"scaled by 2: a half", 400, 300, 200, 200, 150},
        {"scaled by 3: 3/8", 600, 450, 200, 225, 169},
        {"scaled by 4: a quarter", 400, 300, 100, 100, 75},
        {"scaled by 8: an eighth", 800, 600, 100, 100, 75},
        {"scaled by 16: still an eighth", 1600, 1200, 100, 200, 150},
        // 401 x 299 at 100 is 100 x 74; a quarter, rounded up, is 101 x 75.
        {"odd sizes", 401, 299, 100, 101, 75},
        {"portrait", 300, 400, 100, 75, 100},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir / ("photo" + std::to_string(++n) + ".jpg");
        write_file(file, quad_jpeg(c.w, c.h));
        PuzzleCore pz;
        std::unique_ptr<BitMap> kept;
        std::string path = file;
        ASSERT_EQ(stretch(pz, path, c.stretch, &kept), 1);
        const Size2 want = stretched_size(c.w, c.h, c.stretch);
        EXPECT_EQ(pz.width, want.w);
        EXPECT_EQ(pz.height, want.h);
        ASSERT_TRUE(pz.picture);
        EXPECT_EQ(pz.picture->width(), want.w);
        EXPECT_EQ(pz.picture->height(), want.h);
        expect_quadrants(*pz.picture);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->width(), c.decoded_w);
        EXPECT_EQ(kept->height(), c.decoded_h);
        expect_quadrants(*kept);
    }
    EXPECT_TRUE(host.messages.empty());
}

// A bitmap file is read as it is, whatever the scale.
TEST(Stretch, BitmapFilesAreNeverReduced) {
    TempDir dir;
    const std::string file = dir / "pic.bmp";
    auto src = std::make_unique<BitMap>(0, 800, 600, "TEST", __LINE__);
    src->pat_blt(0, 0, 800, 600, rgb(10, 120, 230), "TEST", __LINE__);
    ASSERT_TRUE(bmpsave(file, *src, 0, 0, 0, 0));
    PuzzleCore pz;
    std::unique_ptr<BitMap> kept;
    std::string path = file;
    ASSERT_EQ(stretch(pz, path, 100, &kept), 1);
    EXPECT_EQ(pz.picture->width(), 100);
    EXPECT_EQ(pz.picture->height(), 75);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width(), 800);
    EXPECT_EQ(kept->height(), 600);
}

// A photo over the pixel limit is first brought within it by the loader (here to 4080 x 3060);
// the puzzle is scaled from that size as before, the decoding reduced further.
TEST(Stretch, PhotoOverThePixelLimitKeepsItsPuzzleSize) {
    TempDir dir;
    const std::string file = dir / "big.jpg";
    write_file(file, grey_jpeg(16320, 12240));
    PuzzleCore pz;
    std::unique_ptr<BitMap> kept;
    std::string path = file;
    ASSERT_EQ(stretch(pz, path, 300, &kept), 1);
    EXPECT_EQ(pz.width, stretched_size(4080, 3060, 300).w);
    EXPECT_EQ(pz.height, stretched_size(4080, 3060, 300).h);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width(), 2040);
    EXPECT_EQ(kept->height(), 1530);
}

// A huge photo played at its own size is not held twice whole: the copy kept for the guide is
// reduced to 4096 pixels on its longer side (by the stretch rule, which gives 4095 for 6000), the
// puzzle's picture stays whole. A photo of that
// length or less is copied as it is.
TEST(Stretch, TheUnscaledCopyOfAHugePhotoIsReduced) {
    TempDir dir;
    const struct {
        int w, h;
        int kept_w, kept_h;
    } cases[] = {{6000, 1000, 4095, 682}, {1000, 6000, 682, 4095}, {4096, 100, 4096, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const std::string file = dir / "huge.jpg";
        write_file(file, grey_jpeg(unsigned(c.w), unsigned(c.h)));
        PuzzleCore pz;
        std::unique_ptr<BitMap> kept;
        std::string path = file;
        ASSERT_EQ(stretch(pz, path, 0, &kept), 1);
        ASSERT_TRUE(pz.picture);
        EXPECT_EQ(pz.picture->width(), c.w);
        EXPECT_EQ(pz.picture->height(), c.h);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->width(), c.kept_w);
        EXPECT_EQ(kept->height(), c.kept_h);
        EXPECT_EQ(kept->get_pixel(c.kept_w - 1, c.kept_h - 1), rgb(128, 128, 128));
    }
}

// Reduced decoding refuses what the whole decoding refuses, in the same words, and leaves the
// puzzle as it was; a download that stopped after most of its data still loads.
TEST(Stretch, DamagedPhotosAreRefusedAsBefore) {
    TempDir dir;
    const Bytes good = quad_jpeg(800, 600);
    struct Case {
        const char* name;
        Bytes file;
        const char* message;  // nullptr: loads
    };
    const std::vector<Case> cases = {
        {"not a JPEG", {0xFF, 0xD8, 0xFF, 0xE0, 'x', 'y'}, "画像が読み込めません。(jpeg data error)"},
        {"cut inside the headers", Bytes(good.begin(), good.begin() + 40), "画像が読み込めません。(jpeg data error)"},
        {"scan cut at 20 %", cut_in_scan(good, 0.2), "画像が読み込めません。(jpeg data error)"},
        {"scan cut at 90 %", cut_in_scan(good, 0.9), nullptr},
        {"too large", grey_jpeg(60000, 60000), "画像が大きすぎて読み込めません。(60000×60000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        const std::string file = dir / "photo.jpg";
        write_file(file, c.file);
        PuzzleCore pz;
        pz.width = 7;
        std::string path = file;
        EXPECT_EQ(stretch(pz, path, 100), c.message ? 0 : 1);
        if (c.message) {
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text, c.message);
            EXPECT_EQ(host.messages[0].caption, "glapi");
            EXPECT_EQ(pz.width, 7);
            EXPECT_FALSE(pz.picture);
        } else {
            EXPECT_TRUE(host.messages.empty());
            EXPECT_EQ(pz.width, 100);
        }
    }
    RecordingHost host;
    std::string missing = dir / "missing.jpg";
    EXPECT_EQ(stretch(*std::make_unique<PuzzleCore>(), missing, 100), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "画像が読み込めません。(jpeg open error)");
}
