// Packing of point parameters and the web-link command range.
#include <gtest/gtest.h>

#include "base/messages.h"

namespace {

TEST(Messages, PointParametersKeepSignedCoordinates) {
    // Each packed value holds x in its low 16 bits and y in its high 16 bits, in two's complement:
    // for -1, 5 the low half is 0xFFFF and the high half 0x0005.
    struct Case { int x, y; uint32_t packed; } cases[] = {
        {0, 0, 0x00000000u},
        {10, 20, 0x0014000Au},
        {-1, 5, 0x0005FFFFu},
        {300, -2, 0xFFFE012Cu},
        {-32768, 32767, 0x7FFF8000u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(make_point_param(c.x, c.y), c.packed) << c.x << "," << c.y;
        EXPECT_EQ(point_param_x(c.packed), c.x);
        // Unpacking must restore the sign, so 0xFFFF in a half reads back as -1.
        EXPECT_EQ(point_param_y(c.packed), c.y);
    }
}

TEST(Messages, WebCommandsCoverTenLinksBetweenTheirNeighbours) {
    EXPECT_EQ(web_command(0), 0xF40Cu);
    EXPECT_EQ(web_command(9), 0xF415u);
    EXPECT_EQ(web_index(0xF40C), 0);
    EXPECT_EQ(web_index(0xF415), 9);
    EXPECT_EQ(web_index(IDM_CONTINUE_GAME), -1);
    EXPECT_EQ(web_index(IDM_RESIZE_BOARD), -1);
    // 0xF40B and 0xF416 lie just outside the ten commands 0xF40C to 0xF415, so they must map to
    // -1.
    EXPECT_EQ(web_index(0xF40B), -1);
    EXPECT_EQ(web_index(0xF416), -1);
}

}  // namespace
