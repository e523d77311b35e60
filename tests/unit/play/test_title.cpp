// The main window's title: cutting progress, the play title with the pieces left and the play
// clock, the clock's arithmetic across a wrap of the tick counter, and the clock timer.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/messages.h"
#include "presentation/title.h"
#include "base/trace.h"
#include "test_desk_util.h"
#include "tests/unit/common/temp_dir.h"

namespace {

// Records timer calls in the order they were made.
struct ClockWindow : FakeBoardWindow {
    std::vector<std::string> log;
    void set_timer(int id, int ms) override {
        FakeBoardWindow::set_timer(id, ms);
        log.push_back("set " + std::to_string(id) + " " + std::to_string(ms));
    }
    void kill_timer(int id) override {
        FakeBoardWindow::kill_timer(id);
        log.push_back("kill " + std::to_string(id));
    }
};

const std::string kSetClock = "set 62466 1000";
const std::string kKillClock = "kill 62466";

TEST(TitleText, Formats) {
    EXPECT_EQ(progress_title("data\\a b.jpg", 300, 240, 5, 4, 7), "pelto data\\a b.jpg 300×240 20ﾋﾟｰｽ(5×4) 7ﾋﾟｰｽ");
    struct Case {
        int pmax;
        int32_t elapsed;
        const char* tail;
    };
    const Case cases[] = {
        {20, 0, "残り19ﾋﾟｰｽ  0時0分0秒"},
        {20, 3725, "残り19ﾋﾟｰｽ  1時2分5秒"},
        {7, 59, "残り6ﾋﾟｰｽ  0時0分59秒"},
        {2, 3600, "残り1ﾋﾟｰｽ  1時0分0秒"},
        {1, 90061, "残り0ﾋﾟｰｽ  25時1分1秒"},  // hours are not wrapped at 24
    };
    for (const Case& c : cases)
        EXPECT_EQ(play_title("p.bmp", 300, 240, 5, 4, c.pmax, c.elapsed), std::string("pelto p.bmp 300×240 20ﾋﾟｰｽ(5×4) ") + c.tail);
}

TEST(TitleClock, ElapsedSecondsAcrossTheTickWrap) {
    struct Case {
        uint32_t start, now;
        int32_t base, want;
    };
    const Case cases[] = {
        {1000, 1000, 0, 0},
        {1000, 1999, 0, 0},              // whole seconds only
        {1000, 3726000, 0, 3725},
        {5000, 10000, 100, 105},         // a resumed game's base
        {0xFFFFF000u, 0x00000388u, 0, 5},  // the counter wrapped 4096 + 904 ms after the start
        {0xFFFFFFFFu, 0x0000270Fu, 7, 17},
        {0, 0xFFFFFFFFu, 0, 4294967},    // the longest span the counter can tell
        {0, 5000, INT32_MAX, INT32_MAX},  // a base too large for the sum stays at the top
    };
    for (const Case& c : cases) {
        PlayClock k;
        k.start_tick = c.start;
        k.now_tick = c.now;
        k.base = c.base;
        EXPECT_EQ(clock_elapsed(k), c.want) << c.start << " -> " << c.now << " + " << c.base;
    }
}

class TitleGame : public desk_test::DeskGame {
protected:
    void SetUp() override {
        DeskGame::SetUp();
        g_.win = &clock_win_;
        new_puzzle(300, 240);  // 5 x 4 cells of 60 x 60
        picture_path_ = "C:\\写真\\a.bmp";
    }
    // A name in the stored form that names no file shows with '/' between its folders.
    std::string head() const { return "pelto C:/写真/a.bmp 300×240 20ﾋﾟｰｽ(5×4) "; }
    ClockWindow clock_win_;
};

TEST_F(TitleGame, ProgressWhileCutting) {
    for (int i = 0; i < 7; ++i) g_.jig->cut_next();
    windowtitle(g_, 3, 123);
    EXPECT_EQ(clock_win_.title, head() + "7ﾋﾟｰｽ");
    EXPECT_TRUE(clock_win_.log.empty());  // no clock action
    EXPECT_EQ(g_.clock.start_tick, 0u);
}

TEST_F(TitleGame, PlayStartsTheClockFromZeroAndTicksShowTheTime) {
    cut_all();
    g_.clock.base = 77;  // left over from an earlier game
    const uint32_t t0 = 0xFFFF0000u;
    windowtitle(g_, 0, t0);
    EXPECT_EQ(clock_win_.title, head() + "残り19ﾋﾟｰｽ  0時0分0秒");
    EXPECT_EQ(clock_win_.log, (std::vector<std::string>{kKillClock, kSetClock}));
    EXPECT_EQ(g_.clock.base, 0);
    EXPECT_EQ(g_.clock.start_tick, t0);
    EXPECT_EQ(g_.clock.now_tick, t0);

    // The tick counter wraps during the game.
    windowtitle(g_, 1, t0 + 3725400u);
    EXPECT_EQ(clock_win_.title, head() + "残り19ﾋﾟｰｽ  1時2分5秒");
    EXPECT_EQ(g_.clock.elapsed, 3725);
    EXPECT_EQ(g_.clock.start_tick, t0);
    EXPECT_EQ(clock_win_.log.size(), 2u);  // a tick leaves the timer alone
}

TEST_F(TitleGame, ResumedGameCountsOnFromTheSavedTime) {
    cut_all();
    g_.clock.base = 100;
    windowtitle(g_, 2, 40000);
    EXPECT_EQ(clock_win_.title, head() + "残り19ﾋﾟｰｽ  0時1分40秒");
    EXPECT_EQ(clock_win_.log, (std::vector<std::string>{kKillClock, kSetClock}));
    windowtitle(g_, 1, 45000);
    EXPECT_EQ(g_.clock.elapsed, 105);
    EXPECT_EQ(clock_win_.title, head() + "残り19ﾋﾟｰｽ  0時1分45秒");
}

TEST_F(TitleGame, CompletionStopsTheClockAndKeepsTheFinalTime) {
    cut_all();
    windowtitle(g_, 0, 1000);
    g_.jig->pmax = 2;
    windowtitle(g_, 1, 61000);
    EXPECT_EQ(clock_win_.title, head() + "残り1ﾋﾟｰｽ  0時1分0秒");
    EXPECT_EQ(clock_win_.log.size(), 2u);
    // The last two groups are joined.
    g_.jig->pmax = 1;
    windowtitle(g_, 1, 62500);
    EXPECT_EQ(clock_win_.title, head() + "残り0ﾋﾟｰｽ  0時1分1秒");
    EXPECT_EQ(clock_win_.log.back(), kKillClock);
    EXPECT_EQ(clock_win_.log.size(), 3u);
}

TEST_F(TitleGame, WithoutAPuzzleNothingChanges) {
    g_.jig.reset();
    for (int kind : {0, 1, 2, 3}) windowtitle(g_, kind, 5000);
    EXPECT_EQ(clock_win_.title, "");
    EXPECT_TRUE(clock_win_.log.empty());
}

TEST_F(TitleGame, TraceLines) {
    cut_all();
    const std::string file = dir_ + "/trace.txt";
    app_trace().set_file_name(file);
    app_trace().set_enabled(true);
    app_trace().open("w");
    windowtitle(g_, 3, 0);
    windowtitle(g_, 0, 0);
    app_trace().close();
    app_trace().set_enabled(false);
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Drop the time prefixes.
    std::string labels;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        labels += text.substr(at + 12, end - at - 12 + 1);
        at = end + 1;
    }
    EXPECT_EQ(labels, "desk windowtitle start\ndesk windowtitle start\ndesk windowtitle end\n");
}

// The path in the title is the file's: '/' between folders, the file's own letter case for a
// name in the stored form, and a name that is a file as it stands exactly as it is, also beside
// the file its stored reading would name. Names that are not UTF-8 show their bytes escaped.
TEST_F(TitleGame, ThePathShownIsTheRealFileReadably) {
    const std::string d = dir_ + "/data";
    std::filesystem::create_directories(d + "/x");
    for (const char* f : {"山の湖.jpg", "x\\y.jpg", "x/y.jpg", "t.jpg", "t.JPG", "bad\xFF\xFE.jpg"}) write_bytes(d + "/" + f, "");
    struct Case { std::string path, shown; };
    const Case cases[] = {
        {dir_ + "\\data\\山の湖.JPG", d + "/山の湖.jpg"},
        {d + "/x\\y.jpg", d + "/x\\y.jpg"},
        {d + "\\x\\y.jpg", d + "/x/y.jpg"},
        {d + "/t.jpg", d + "/t.jpg"},
        {d + "/t.JPG", d + "/t.JPG"},
        {d + "/bad\xFF\xFE.jpg", d + "/bad\\xFF\\xFE.jpg"},
    };
    for (const Case& c : cases) {
        picture_path_ = c.path;
        windowtitle(g_, 3, 0);
        EXPECT_EQ(clock_win_.title, "pelto " + c.shown + " 300×240 20ﾋﾟｰｽ(5×4) 0ﾋﾟｰｽ") << c.path;
    }
}

TEST(ReadableName, ValidUtf8StaysAndOtherBytesAreEscaped) {
    struct Case { std::string bytes, shown; };
    const Case cases[] = {
        {"山の湖.jpg", "山の湖.jpg"},
        {"x\\y.jpg", "x\\y.jpg"},
        {"\xF0\x9F\x98\x80.bmp", "\xF0\x9F\x98\x80.bmp"},    // four bytes, valid
        {"bad\xFF\xFE.jpg", "bad\\xFF\\xFE.jpg"},
        {"\xE5\xB1.jpg", "\\xE5\\xB1.jpg"},                  // a character cut short
        {"\xC0\xAF", "\\xC0\\xAF"},                           // an overlong '/'
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                 // a surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},        // beyond U+10FFFF
        {"\x93\xFA\x96\x7B.bmp", "\\x93\\xFA\\x96{.bmp"},       // Shift-JIS bytes
        {"a\nb\x7F", "a\\x0Ab\\x7F"},                         // control characters
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(readable_name(c.bytes), c.shown) << c.shown;
}

}  // namespace
