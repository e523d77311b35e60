// The fatal error report: emergency save (once), report appended to the trace log even when
// tracing was off, the message box, and the exit code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "graphics/bitmap.h"
#include "graphics/glapi.h"
#include "base/host.h"
#include "base/trace.h"

namespace fs = std::filesystem;

namespace {
// Thrown by the exit hook so a fatal report unwinds back into the test instead of ending the
// process; code is the exit code it was given.
struct Exited { int code; };

// Matches text against a shape: 'A' an upper-case letter, 'a' a lower-case one, '9' a digit,
// '_' a digit or a blank; any other character stands for itself.
bool has_shape(const std::string& text, const std::string& shape) {
    // Each shape character stands for exactly one byte of text, so the lengths must agree.
    // Multi-byte text such as the Japanese words only matches through the default case, byte for
    // byte.
    if (text.size() != shape.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (shape[i]) {
        case 'A': if (c < 'A' || c > 'Z') return false; break;
        case 'a': if (c < 'a' || c > 'z') return false; break;
        case '9': if (c < '0' || c > '9') return false; break;
        case '_': if (c != ' ' && (c < '0' || c > '9')) return false; break;
        default: if (c != shape[i]) return false;
        }
    }
    return true;
}
// Installed with glapi_set_exit in SetUp, so every report ends in an Exited that report() or the
// test catches.
void throwing_exit(int code) { throw Exited{code}; }

struct RecordingHost : Host {
    std::string text, caption;
    int count = 0;
    // Keeps only the last message box and counts the calls, answering IDOK so the report goes on
    // to exit.
    int message_box(WindowId, std::string_view t, std::string_view c, unsigned) override {
        text = t;
        caption = c;
        ++count;
        return IDOK;
    }
};

class GlapiTest : public ::testing::Test {
protected:
    // The trace log is closed and turned off here, so the tests show that the report appends to it
    // even when tracing is off. The file lives in a fresh temporary directory.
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
    // Puts back the exit hook, emergency save, editor mode, host and trace file name, so no later
    // test inherits this fixture's hooks.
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
    // Gives the exit code from the hook, or -1 if glapi_error returned without exiting.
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
    // rfind at position 0 is a starts-with test: the report's "◆" must follow the old line
    // directly.
    EXPECT_EQ(t.rfind("earlier line\n◆", 0), 0u) << "appended after what was there";
    EXPECT_NE(t.find(expected_msg + "\n"), std::string::npos);
    // The local time (24 characters) and the build's date and time end the report.
    ASSERT_GE(t.size(), 2u);
    // The log ends in a newline, so t.size() - 2 skips it: last is the newline before the build
    // line and before the one before the time line.
    const size_t last = t.rfind('\n', t.size() - 2), before = t.rfind('\n', last - 1);
    ASSERT_NE(before, std::string::npos);
    EXPECT_TRUE(has_shape(t.substr(before + 1, last - before - 1), "Aaa Aaa _9 99:99:99 9999"))
        << t.substr(before + 1);
    EXPECT_TRUE(has_shape(t.substr(last + 1), "コンパイル Aaa _9 9999 99:99:99\n")) << t.substr(last + 1);
    EXPECT_FALSE(app_trace().is_open());

    // The emergency save is attempted once per run, even if the report comes again.
    report("BitBlt", 0);
    EXPECT_EQ(saves, 1);
}

TEST_F(GlapiTest, EditorReportNamesTheTraceFileByItsFixedText) {
    int saves = 0;
    glapi_set_emergency_save([&] { ++saves; });
    glapi_set_editor_mode(true);
    // In editor mode no emergency save is attempted, and the trace file is named by fixed text
    // rather than by its path.
    report("GetObject", 0);
    EXPECT_EQ(saves, 0);
    EXPECT_NE(host_.text.find("このメッセージはpeltotr.txtに書いています。"), std::string::npos);
}

TEST_F(GlapiTest, MisuseOfABitmapEndsWithItsLabel) {
    // Capture-less lambdas convert to plain function pointers. Bit type 3 is refused by the
    // constructor, and get_bits is refused on a type-0 bitmap.
    struct Case { const char* label; void (*misuse)(); } cases[] = {
        {"bit_type error", [] { BitMap b(3, 1, 1, "CUT", 42); }},
        {"NOT DIB FORMAT", [] { BitMap b(0, 2, 2, "CUT", 42); b.get_bits("CUT", 42); }},
    };
    for (const auto& c : cases) {
        // Cleared so a match can only come from this case's report.
        host_.text.clear();
        try {
            c.misuse();
            // Reached only if the misuse returned without a report.
            ADD_FAILURE() << c.label << ": no report";
        } catch (const Exited& e) {
            EXPECT_EQ(e.code, 1);
        }
        EXPECT_NE(host_.text.find(std::string("CUT line=42 ") + c.label + " errno=0"), std::string::npos)
            << host_.text;
    }
}
