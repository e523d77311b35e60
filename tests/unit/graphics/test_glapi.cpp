// The fatal error report: emergency save (once), report appended to the trace log even when
// tracing was off, the message box, and the exit code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "graphics/bitmap.h"
#include "graphics/glapi.h"
#include "shell/base/host.h"
#include "shell/base/trace.h"

namespace fs = std::filesystem;

namespace {
struct Exited { int code; };
void throwing_exit(int code) { throw Exited{code}; }

struct RecordingHost : Host {
    std::string text, caption;
    int count = 0;
    int message_box(WindowId, std::string_view t, std::string_view c, unsigned) override {
        text = t;
        caption = c;
        ++count;
        return IDOK;
    }
};

class GlapiTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pelto-glapi-XXXXXX";
        dir_ = mkdtemp(tmpl);
        TraceLog& t = app_trace();
        t.close();
        t.set_enabled(false);
        t.set_file_name(dir_ + "/PELTOTR.TXT");
        prev_host_ = set_host(&host_);
        glapi_set_exit(&throwing_exit);
    }
    void TearDown() override {
        glapi_set_exit(nullptr);
        glapi_set_emergency_save({});
        glapi_set_editor_mode(false);
        set_host(prev_host_);
        app_trace().close();
        app_trace().set_enabled(false);
        app_trace().set_file_name("PELTOTR.TXT");
        fs::remove_all(dir_);
    }
    int report(const char* label, long code) {
        try {
            glapi_error("CUT", 42, label, code);
        } catch (const Exited& e) {
            return e.code;
        }
        return -1;
    }
    std::string trace_text() {
        std::ifstream in(dir_ + "/PELTOTR.TXT");
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    std::string dir_;
    RecordingHost host_;
    Host* prev_host_ = nullptr;
};
}  // namespace

TEST_F(GlapiTest, ReportSavesTheGameAppendsToTheTraceAndExitsWithOne) {
    { std::ofstream(dir_ + "/PELTOTR.TXT") << "earlier line\n"; }
    int saves = 0;
    glapi_set_emergency_save([&] { ++saves; });

    EXPECT_EQ(report("StretchBlt", 8), 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(host_.caption, "glapi");
    const std::string expected_msg = "内部エラーが発生しました。\nCUT line=42 StretchBlt errno=8\n強制終了します。\n"
                                     "このメッセージは" + dir_ + "/PELTOTR.TXTに書いています。";
    EXPECT_EQ(host_.text, expected_msg);

    std::string t = trace_text();
    EXPECT_EQ(t.rfind("earlier line\n◆", 0), 0u) << "appended after what was there";
    EXPECT_NE(t.find(expected_msg + "\n"), std::string::npos);
    // The local time (24 characters) and the build's date and time.
    std::regex tail("[\\s\\S]*\n[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n"
                    "コンパイル [A-Z][a-z]{2} [ 0-9]\\d \\d{4} \\d\\d:\\d\\d:\\d\\d\n");
    EXPECT_TRUE(std::regex_match(t, tail)) << t;
    EXPECT_FALSE(app_trace().is_open());

    // The emergency save is attempted once per run, even if the report comes again.
    report("BitBlt", 0);
    EXPECT_EQ(saves, 1);
}

TEST_F(GlapiTest, EditorReportNamesTheTraceFileByItsFixedText) {
    int saves = 0;
    glapi_set_emergency_save([&] { ++saves; });
    glapi_set_editor_mode(true);
    report("GetObject", 0);
    EXPECT_EQ(saves, 0);
    EXPECT_NE(host_.text.find("このメッセージはpeltotr.txtに書いています。"), std::string::npos);
}

TEST_F(GlapiTest, MisuseOfABitmapEndsWithItsLabel) {
    struct Case { const char* label; void (*misuse)(); } cases[] = {
        {"bit_type error", [] { BitMap b(3, 1, 1, "CUT", 42); }},
        {"NOT DIB FORMAT", [] { BitMap b(0, 2, 2, "CUT", 42); b.get_bits("CUT", 42); }},
    };
    for (const auto& c : cases) {
        host_.text.clear();
        try {
            c.misuse();
            ADD_FAILURE() << c.label << ": no report";
        } catch (const Exited& e) {
            EXPECT_EQ(e.code, 1);
        }
        EXPECT_NE(host_.text.find(std::string("CUT line=42 ") + c.label + " errno=0"), std::string::npos)
            << host_.text;
    }
}
