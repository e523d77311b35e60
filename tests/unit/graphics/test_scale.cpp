// Pictures at the board's zoom: reductions average the area each pixel covers (whole blocks, the
// 2/3 step's half pixels, a partly covered edge), see-through white stays out of the averages,
// enlargements repeat pixels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/scale.h"

namespace {

std::unique_ptr<BitMap> picture(int w, int h, const std::vector<uint32_t>& px) {
    auto b = std::make_unique<BitMap>(0, 1, 1, "test", __LINE__);
    b->replace_pixels(w, h, px);
    return b;
}

std::vector<uint32_t> pixels(const BitMap& b) {
    std::vector<uint32_t> out;
    for (int y = 0; y < b.height(); ++y) out.insert(out.end(), b.row(y), b.row(y) + b.width());
    return out;
}

TEST(ScalePicture, ReductionsAverageTheAreaEachPixelCovers) {
    const uint32_t W = 0xFFFFFF, K = 0x000000, R = 0xC80000, B = 0x0000C8;
    const struct {
        const char* what;
        int w, h, num, den;
        bool see_through;
        std::vector<uint32_t> in, out;
    } cases[] = {
        // Black and white pixels alternating become their mean grey, not one or the other.
        {"2x2 checker at 1/2", 2, 2, 1, 2, false, {W, K, K, W}, {0x808080}},
        {"4x1 at 1/4", 4, 1, 1, 4, false, {0x100000, 0x200000, 0x300000, 0x400000}, {0x280000}},
        // 2/3: three source pixels make two, the middle one shared half and half.
        {"3x1 at 2/3", 3, 1, 2, 3, false, {0x000000, 0x000030, 0x000090}, {0x000010, 0x000070}},
        // A last pixel that covers only part of a block averages what it covers.
        {"3x1 at 1/2", 3, 1, 1, 2, false, {0x000010, 0x000030, 0x0000F0}, {0x000020, 0x0000F0}},
        // See-through white is left out of the average while the rest covers at least half ...
        {"piece edge", 2, 2, 1, 2, true, {R, W, R, B}, {0x850043}},
        // ... and makes the pixel see-through when it covers more.
        {"mostly see-through", 2, 2, 1, 2, true, {R, W, W, W}, {W}},
        // A mean of white and near white is not see-through.
        {"near white stays", 2, 1, 1, 2, true, {0xFEFEFE, 0xFFFFFF}, {0xFEFEFE}},
        {"white and grey", 2, 1, 1, 2, false, {0xFFFFFF, 0xFDFDFD}, {0xFEFEFE}},
    };
    for (const auto& c : cases) {
        const auto src = picture(c.w, c.h, c.in);
        BitMap dst(0, 1, 1, "test", __LINE__);
        scale_picture(*src, c.num, c.den, c.see_through, dst);
        EXPECT_EQ(dst.width(), scaled_side(c.w, c.num, c.den)) << c.what;
        EXPECT_EQ(pixels(dst), c.out) << c.what;
    }
}

// Whole blocks (1/den) take a faster road than the other reductions; both give the same pixels,
// see-through or not, whatever the sizes (2/4 takes the general road to 1/2, 3/9 to 1/3).
TEST(ScalePicture, BlocksAndTheGeneralRoadAgree) {
    for (const auto [w, h] : {std::pair{37, 23}, std::pair{64, 64}, std::pair{5, 130}}) {
        std::vector<uint32_t> px(size_t(w * h));
        uint32_t v = 7;
        for (auto& p : px) {
            v = v * 1664525u + 1013904223u;
            p = (v >> 9) % 5 == 0 ? 0xFFFFFF : (v >> 8) & 0xFFFFFF;
        }
        const auto src = picture(w, h, px);
        for (const auto [den, k] : {std::pair{2, 2}, std::pair{3, 3}, std::pair{4, 2}})
            for (bool see_through : {false, true}) {
                BitMap blocks(0, 1, 1, "test", __LINE__), general(0, 1, 1, "test", __LINE__);
                scale_picture(*src, 1, den, see_through, blocks);
                scale_picture(*src, k, den * k, see_through, general);
                EXPECT_EQ(pixels(blocks), pixels(general)) << w << "x" << h << " 1/" << den << " " << see_through;
            }
    }
}

TEST(ScalePicture, SizesAndEnlargements) {
    EXPECT_EQ(scaled_side(1000, 1, 4), 250);
    EXPECT_EQ(scaled_side(1001, 1, 4), 251);
    EXPECT_EQ(scaled_side(1000, 1, 3), 334);
    EXPECT_EQ(scaled_side(3, 2, 3), 2);
    EXPECT_EQ(scaled_side(4, 2, 3), 3);
    EXPECT_EQ(scaled_side(2, 3, 2), 3);
    EXPECT_EQ(scaled_side(0, 1, 2), 0);
    // Doubling repeats each pixel twice each way; 3/2 repeats every other one.
    const auto src = picture(2, 1, {0x111111, 0x222222});
    BitMap dst(0, 1, 1, "test", __LINE__);
    scale_picture(*src, 2, 1, false, dst);
    EXPECT_EQ(pixels(dst), (std::vector<uint32_t>{0x111111, 0x111111, 0x222222, 0x222222, 0x111111, 0x111111,
                                                  0x222222, 0x222222}));
    scale_picture(*src, 3, 2, false, dst);
    EXPECT_EQ(dst.width(), 3);
    EXPECT_EQ(dst.height(), 2);
    EXPECT_EQ(pixels(dst), (std::vector<uint32_t>{0x111111, 0x111111, 0x222222, 0x111111, 0x111111, 0x222222}));
}

}  // namespace
