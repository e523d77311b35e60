// Finding the ends of colour runs several pixels at a time: the same pixel as a plain scan, for
// every row length around the block size, every place of the pixel looked for, and pixels whose
// top byte is set (which the colour ignores).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/colour_runs.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFu;

template <bool Same>
const uint32_t* plain_scan(const uint32_t* p, const uint32_t* end, uint32_t colour) {
    for (; p < end; ++p)
        if (((*p & 0xFFFFFFu) == (colour & 0xFFFFFFu)) == Same) return p;
    return end;
}

TEST(ColourRuns, FindsTheSamePixelAsAPlainScan) {
    // Rows of a background with one other pixel, at every place, and rows with none; the
    // scan starts at every place too. The background words carry a top byte in half of the cases.
    for (uint32_t top : {0u, 0xFF000000u}) {
        for (int n = 0; n <= 19; ++n) {
            for (int at = -1; at < n; ++at) {
                std::vector<uint32_t> row(size_t(n), kWhite | top);
                if (at >= 0) row[size_t(at)] = 0x123456u | top;
                const uint32_t* end = row.data() + n;
                for (int from = 0; from <= n; ++from) {
                    SCOPED_TRACE(testing::Message() << "top " << std::hex << top << std::dec << ", length " << n
                                                    << ", other at " << at << ", from " << from);
                    const uint32_t* p = row.data() + from;
                    EXPECT_EQ(find_colour<false>(p, end, kWhite), plain_scan<false>(p, end, kWhite));
                    EXPECT_EQ(find_colour<true>(p, end, 0x123456u), plain_scan<true>(p, end, 0x123456u));
                    // Looking for the background colour finds the first background pixel.
                    EXPECT_EQ(find_colour<true>(p, end, kWhite), plain_scan<true>(p, end, kWhite));
                }
            }
        }
    }
}

}  // namespace
