// Drawing calls a caller cannot make correctly end the program with the call's label.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "graphics/bitmap.h"
#include "graphics/glapi.h"
#include "shell/base/host.h"
#include "shell/base/trace.h"

namespace {

struct Ended {
    int code;
};
void end_by_throwing(int code) { throw Ended{code}; }

struct MessageHost : Host {
    std::string text;
    int message_box(WindowId, std::string_view t, std::string_view, unsigned) override {
        text = t;
        return IDOK;
    }
};

class BitmapFatal : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pelto-bmfatal-XXXXXX";
        dir_ = mkdtemp(tmpl);
        app_trace().close();
        app_trace().set_enabled(false);
        app_trace().set_file_name(dir_ + "/PELTOTR.TXT");
        prev_ = set_host(&host_);
        glapi_set_exit(&end_by_throwing);
    }
    void TearDown() override {
        glapi_set_exit(nullptr);
        set_host(prev_);
        app_trace().close();
        app_trace().set_enabled(false);
        app_trace().set_file_name("PELTOTR.TXT");
        std::filesystem::remove_all(dir_);
    }
    // The report's message, or "" when the call returned normally.
    std::string report_of(const std::function<void()>& call) {
        host_.text.clear();
        try {
            call();
        } catch (const Ended& e) {
            EXPECT_EQ(e.code, 1);
            return host_.text;
        }
        return "";
    }
    std::string dir_;
    MessageHost host_;
    Host* prev_ = nullptr;
};

TEST_F(BitmapFatal, MisusedDrawingCallsReportTheirLabel) {
    BitMap bm(0, 4, 4, "T", 1);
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
        SCOPED_TRACE(c.label);
        const std::string msg = report_of(c.call);
        EXPECT_NE(msg.find(std::string("CUT line=77 ") + c.label + " errno=0"), std::string::npos) << msg;
    }
    // Valid chains are no error.
    EXPECT_EQ(report_of([&] { bm.poly_bezier(pts, 7, "CUT", 77); }), "");
    EXPECT_EQ(report_of([&] { bm.poly_bezier(pts, 1, "CUT", 77); }), "");
}

}  // namespace
