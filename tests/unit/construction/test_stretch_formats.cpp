// The puzzle's picture from a photo stored sideways and from the picture module's formats: the
// puzzle's size is the size as shown, reduced or not, and the picture stands upright.
#include <gtest/gtest.h>

#include "construction/cut.h"
#include "tests/unit/common/other_pictures.h"
#include "tests/unit/graphics/test_picture_util.h"

using namespace picture_test;

namespace {

const std::vector<Bytes> kQuads = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {200, 200, 40}};

// The colour of each quarter of pic (top-left, top-right, bottom-left, bottom-right), each
// channel read as high or low.
std::vector<uint32_t> quarter_colours(const BitMap& pic) {
    std::vector<uint32_t> out;
    const int w = pic.width(), h = pic.height();
    for (int q = 0; q < 4; ++q) {
        const uint32_t p = pic.row((q / 2) * h / 2 + h / 4)[(q % 2) * w / 2 + w / 4];
        uint32_t v = 0;
        for (int s : {16, 8, 0}) v |= (((p >> s) & 0xFF) >= 128 ? 0xFFu : 0u) << s;
        out.push_back(v);
    }
    return out;
}
constexpr uint32_t kR = 0xFF0000, kG = 0x00FF00, kB = 0x0000FF, kY = 0xFFFF00;

TEST(StretchFormats, ASidewaysPhotoMakesAnUprightPuzzleOfItsShownSize) {
    TempDir dir;
    RecordingHost host;
    const Bytes stored = make_jpeg({400, 300, JCS_RGB}, quadrants(400, 300, 3, kQuads));
    write_file(dir / "side.jpg", oriented(stored, 6));
    struct Case {
        int stretch;
        int kept_w, kept_h;  // the picture as loaded: whole, or reduced by the decoder
    } cases[] = {{0, 300, 400}, {100, 75, 100}, {250, 300, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stretch);
        PuzzleCore pz;
        std::unique_ptr<BitMap> kept;
        std::string path = dir / "side.jpg";
        ASSERT_EQ(stretch(pz, path, c.stretch, &kept), 1);
        const Size2 want = stretched_size(300, 400, c.stretch);
        EXPECT_EQ(pz.width, want.w);
        EXPECT_EQ(pz.height, want.h);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->width(), c.kept_w);
        EXPECT_EQ(kept->height(), c.kept_h);
        // Turned a quarter clockwise: the stored left half (red over blue) is now on top.
        const std::vector<uint32_t> upright = {kB, kR, kY, kG};
        EXPECT_EQ(quarter_colours(*pz.picture), upright);
        EXPECT_EQ(quarter_colours(*kept), upright);
    }
    EXPECT_TRUE(host.messages.empty());
}

TEST(StretchFormats, AModulePictureIsScaledLikeABitmap) {
    TempDir dir;
    RecordingHost host;
    auto samples = other_pictures::quadrant_samples(400, 300, 3, kQuads);
    write_file(dir / "pic.webp", other_pictures::save_picture(samples, ".webp[lossless]"));
    for (int s : {0, 100}) {
        PuzzleCore pz;
        std::unique_ptr<BitMap> kept;
        std::string path = dir / "pic.webp";
        ASSERT_EQ(stretch(pz, path, s, &kept), 1);
        EXPECT_EQ(pz.width, stretched_size(400, 300, s).w);
        EXPECT_EQ(pz.height, stretched_size(400, 300, s).h);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->width(), 400);
        EXPECT_EQ(quarter_colours(*pz.picture), (std::vector<uint32_t>{kR, kG, kB, kY}));
    }
    EXPECT_TRUE(host.messages.empty());
}

}  // namespace
