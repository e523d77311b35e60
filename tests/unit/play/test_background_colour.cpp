// The backdrop's colour model: the conversions and the default fade, with results worked out in
// double precision and truncated.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "presentation/colour.h"
#include "settings/settings.h"

namespace {

const std::array<double, 6> kDefaultFade = Settings{}.picture_fade;

TEST(BackdropColour, PureRedSplitsIntoLightnessHueAndChroma) {
    const Yhc v = rgb_to_yhc(rgb(255, 0, 0));
    EXPECT_NEAR(v.y, 29.8912, 1e-9);
    EXPECT_NEAR(v.h, 81.41422006826699, 1e-9);
    EXPECT_NEAR(v.c, 85.35748654478998, 1e-9);
}

TEST(BackdropColour, GreyKeepsATinyChromaAndHueOneEighth) {
    // The luma weights add up to 1.000001, so grey is not quite colourless.
    const Yhc v = rgb_to_yhc(rgb(128, 128, 128));
    EXPECT_DOUBLE_EQ(v.h, 12.5);
    EXPECT_GT(v.c, 0.0);
    EXPECT_LT(v.c, 1e-3);
    const Yhc black = rgb_to_yhc(rgb(0, 0, 0));
    EXPECT_EQ(black.y, 0.0);
    EXPECT_EQ(black.h, 0.0);
    EXPECT_EQ(black.c, 0.0);
}

TEST(BackdropColour, RoundTripTruncatesInsteadOfRounding) {
    struct Case { COLORREF in, out; };
    const Case cases[] = {
        {rgb(255, 0, 0), rgb(254, 0, 0)},       // 254.9999... comes back as 254
        {rgb(255, 255, 255), rgb(254, 255, 254)},
        {rgb(128, 128, 128), rgb(128, 128, 128)},
        {rgb(0, 0, 0), rgb(0, 0, 0)},
        {rgb(10, 200, 30), rgb(10, 200, 30)},
    };
    for (const Case& c : cases) EXPECT_EQ(yhc_to_rgb(rgb_to_yhc(c.in)), c.out) << std::hex << c.in;
}

TEST(BackdropColour, DefaultFadeMakesColoursPale) {
    struct Case { COLORREF in, out; };
    const Case cases[] = {
        {rgb(255, 0, 0), rgb(183, 157, 157)},
        {rgb(128, 128, 128), rgb(191, 191, 191)},
        {rgb(255, 255, 255), rgb(254, 255, 254)},
        {rgb(0, 0, 0), rgb(127, 127, 127)},
        {rgb(0, 0, 255), rgb(139, 139, 164)},
        {rgb(10, 200, 30), rgb(177, 196, 179)},
    };
    for (const Case& c : cases) EXPECT_EQ(fade_colour(c.in, kDefaultFade), c.out) << std::hex << c.in;
}

TEST(BackdropColour, HueWrapsAt101) {
    // A hue of exactly 100 is kept (the angle is a half turn, as for hue 0); 101 wraps to 0 and
    // 150 to 49, where a wrap at 100 would give hue 1 and 50.
    EXPECT_EQ(yhc_to_rgb(50, 100, 50), rgb(127, 149, 13));
    EXPECT_EQ(yhc_to_rgb(50, 101, 50), yhc_to_rgb(50, 0, 50));
    EXPECT_NE(yhc_to_rgb(50, 101, 50), yhc_to_rgb(50, 1, 50));
    EXPECT_EQ(yhc_to_rgb(50, 150, 50), rgb(120, 108, 241));
    EXPECT_EQ(yhc_to_rgb(50, 150, 50), yhc_to_rgb(50, 49, 50));
    EXPECT_NE(yhc_to_rgb(50, 150, 50), yhc_to_rgb(50, 50, 50));
}

TEST(BackdropColour, OutOfRangeValuesAreClamped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Lightness and chroma outside 0..100 (NaN counts as below) are clamped before use.
    EXPECT_EQ(yhc_to_rgb(-5, 30, 0), rgb(0, 0, 0));
    EXPECT_EQ(yhc_to_rgb(nan, 30, 0), rgb(0, 0, 0));
    EXPECT_EQ(yhc_to_rgb(250, 30, 0), rgb(255, 255, 255));
    EXPECT_EQ(yhc_to_rgb(50, 30, nan), yhc_to_rgb(50, 30, 0));
    EXPECT_EQ(yhc_to_rgb(50, 30, 1e9), yhc_to_rgb(50, 30, 100));
    // Components beyond 0..255 are clamped; a hue that is not a number leaves nothing to draw.
    EXPECT_EQ(yhc_to_rgb(100, 81.4, 100), rgb(255, 165, 165));  // red above 255
    EXPECT_EQ(yhc_to_rgb(50, 30, 100), rgb(0, 224, 197));       // red below 0
    EXPECT_EQ(yhc_to_rgb(50, nan, 50), rgb(0, 0, 0));
    EXPECT_EQ(yhc_to_rgb(50, inf, 50), rgb(0, 0, 0));
}

TEST(BackdropColour, FaderGivesTheFullConversionsResults) {
    // The shortcut for an unchanged hue must truncate exactly as the full conversion does, also
    // where components come out a hair below a whole number (the identity numbers give 254.9999
    // for 255) and for colours on the grey axis.
    const std::array<double, 6> sets[] = {
        kDefaultFade,
        {1.0, 0.0, 1.0, 0.0, 1.0, 0.0},
        {0.3, 5.0, 0.8, 10.0, 1.0, 0.0},
        {2.0, -10.0, 1.2, -5.0, 1.0, 0.0},
        {0.1, 0.0, 0.5, 50.0, 0.5, 30.0},  // hue changed: always the full conversion
    };
    for (const auto& n : sets) {
        const Fader fade(n);
        size_t wrong = 0;
        auto check = [&](COLORREF c) {
            if (fade(c) != fade_colour(c, n) && ++wrong < 5)
                ADD_FAILURE() << std::hex << c << " " << fade(c) << " " << fade_colour(c, n);
        };
        for (uint32_t v = 0; v < 256; ++v) {
            check(rgb(v, v, v));
            check(rgb(v, 0, 0));
            check(rgb(0, v, 0));
            check(rgb(0, 0, v));
            check(rgb(255, v, 255 - v));
        }
        for (uint32_t i = 0; i < 200000; ++i) check((i * 2654435761u) & 0xFFFFFFu);
        EXPECT_EQ(wrong, 0u) << n[0] << " " << n[1] << " " << n[2] << " " << n[3];
    }
}

}  // namespace
