// Drawing calls a caller cannot make correctly end the program with the call's label.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "graphics/bitmap.h"
#include "graphics/glapi.h"
#include "fatal_capture.h"
#include "base/host.h"
#include "base/trace.h"

namespace {

class BitmapFatal : public FatalCapture {};

TEST_F(BitmapFatal, MisusedDrawingCallsReportTheirLabel) {
    BitMap bm(0, 4, 4, "T", 1);
    // Point counts of 7 and 1 are accepted below while 5, 2 and 0 are rejected above, so only
    // chains of one start point plus whole curves of three points each are valid; a null array
    // with 4 points is rejected too.
    const Point pts[7] = {};
    struct Case {
        const char* label;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"PolyBezier", [&] { bm.poly_bezier(pts, 5, "CUT", 77); }},
        {"PolyBezier", [&] { bm.poly_bezier(pts, 2, "CUT", 77); }},
        {"PolyBezier", [&] { bm.poly_bezier(pts, 0, "CUT", 77); }},
        {"PolyBezier", [&] { bm.poly_bezier(nullptr, 4, "CUT", 77); }},
        {"BitBlt", [&] { bm.bit_blt(0, 0, 1, 1, bm, 0, 0, 0x00F00021 /* pattern copy */, "CUT", 77); }},
        {"StretchBlt", [&] { bm.stretch_blt(0, 0, 2, 2, bm, 0, 0, 1, 1, 0x005A0049, "CUT", 77); }},
    };
    for (const Case& c : cases) {
        // Tags each failure with the call's label, since several cases share the label PolyBezier.
        SCOPED_TRACE(c.label);
        const std::string msg = report_of(c.call);
        // The report must hold the caller's label and line from the call's last two arguments,
        // then the call's own label and errno=0.
        EXPECT_NE(msg.find(std::string("CUT line=77 ") + c.label + " errno=0"), std::string::npos) << msg;
    }
    // Valid chains are no error.
    EXPECT_EQ(report_of([&] { bm.poly_bezier(pts, 7, "CUT", 77); }), "");
    EXPECT_EQ(report_of([&] { bm.poly_bezier(pts, 1, "CUT", 77); }), "");
}

}  // namespace
