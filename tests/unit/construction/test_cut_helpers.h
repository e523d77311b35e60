// Shared set-up for the cutting tests: a puzzle over a synthetic picture, cut lines from given
// shapes, and picture comparison.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "construction/cut.h"
#include "construction/cutline.h"
#include "construction/rng.h"
#include "graphics/bitmap.h"
#include "settings/settings.h"

namespace cut_test {

// A picture whose neighbouring pixels differ and which holds no pure white or pure black, like
// a picture the session has cleaned before cutting.
inline std::unique_ptr<BitMap> make_picture(int w, int h) {
    auto bm = std::make_unique<BitMap>(0, w, h, "TEST", __LINE__);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t r = 1 + (uint32_t(x * 7 + y * 3) % 253);
            const uint32_t g = uint32_t(x * 13 + y * 29) & 0xFF;
            const uint32_t b = uint32_t(x ^ y) & 0xFF;
            bm->set_pixel(x, y, rgb(r, g, b));
        }
    return bm;
}

// A puzzle of w_num x h_num cells over a pic_w x pic_h picture, its puzzle area rounded down
// to whole cells as the session does, with lines built from s and seed.
inline std::unique_ptr<PuzzleCore> make_puzzle(int pic_w, int pic_h, int w_num, int h_num,
                                               const Settings& s, uint32_t seed, Rng& rng) {
    auto pz = std::make_unique<PuzzleCore>();
    pz->picture = make_picture(pic_w, pic_h);
    pz->w_num = w_num;
    pz->h_num = h_num;
    pz->width = w_num * (pic_w / w_num);
    pz->height = h_num * (pic_h / h_num);
    pz->pmax = w_num * h_num;
    LineTable lt;
    line_const_init(lt, s);
    EXPECT_TRUE(line_init(lt, pz->pi, pz->width, pz->height, w_num, h_num, rng, seed));
    return pz;
}

// Settings with every shape point scaled across the edge by `across` (1 = the default shapes)
// and line_num n; points beyond the default ten are spread evenly along the edge.
inline Settings shaped_settings(int n, double across) {
    Settings s;
    s.line_num = n;
    const auto defaults = Settings::default_lines();
    for (int v = 0; v < Settings::kLines; ++v) {
        for (int k = 0; k < Settings::kPoints; ++k) {
            auto& p = s.line[v][k];
            if (n != 10) {
                // Keep the default's wave but resample it for other point counts.
                const auto& d = defaults[v];
                const int src = n > 1 ? (k * 9) / (n - 1) : 0;
                p = {n > 1 ? (k * 216) / (n - 1) : 0, d[std::min(src, 9)].y};
            }
            p.y = int32_t(p.y * across);
        }
    }
    return s;
}

// Describes the first differing pixel, or "" when a and b are equal.
inline std::string picture_difference(const BitMap& a, const BitMap& b) {
    if (a.width() != b.width() || a.height() != b.height())
        return "size " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " vs " +
               std::to_string(b.width()) + "x" + std::to_string(b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.get_pixel(x, y) != b.get_pixel(x, y)) {
                char buf[96];
                snprintf(buf, sizeof buf, "pixel (%d,%d): %06x vs %06x", x, y, a.get_pixel(x, y),
                         b.get_pixel(x, y));
                return buf;
            }
    return "";
}

}  // namespace cut_test
