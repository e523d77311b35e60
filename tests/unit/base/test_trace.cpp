// The trace log: line format, the 501-line ring and the open modes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/trace.h"

namespace fs = std::filesystem;

namespace {
uint32_t g_tick = 0;
uint32_t fake_clock() { return g_tick; }

std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}
// "%7lu.%3lu " followed by one of the modules and a blank.
bool well_formed(const std::string& l) {
    auto number = [&](size_t from, size_t n) {
        size_t i = from;
        while (i < from + n - 1 && l[i] == ' ') ++i;
        for (; i < from + n; ++i)
            if (l[i] < '0' || l[i] > '9') return false;
        return true;
    };
    if (l.size() < 13 || !number(0, 7) || l[7] != '.' || !number(8, 3) || l[11] != ' ') return false;
    return l.compare(12, 5, "MAIN ") == 0 || l.compare(12, 4, "jig ") == 0;
}

std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> v;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pelto-trace-XXXXXX";
        dir_ = mkdtemp(tmpl);
        path_ = dir_ + "/PELTOTR.TXT";
        log_.set_file_name(path_);
        log_.set_clock(&fake_clock);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_, path_;
    TraceLog log_;
};
}  // namespace

TEST_F(TraceTest, LineFormatPadsSecondsAndMilliseconds) {
    log_.set_enabled(true);
    log_.open("w");
    struct Case { uint32_t tick; const char* expected; } cases[] = {
        {1234005, "   1234.  5 MAIN WM_SIZE\n"},
        {0, "      0.  0 MAIN WM_SIZE\n"},
        {4294967295u, "4294967.295 MAIN WM_SIZE\n"},  // the tick count's largest value
    };
    std::string all;
    for (const auto& c : cases) {
        g_tick = c.tick;
        log_.line("MAIN", "WM_SIZE\n");
        all += c.expected;
        EXPECT_EQ(slurp(path_), all);  // flushed at once
    }
}

TEST_F(TraceTest, DisabledLogWritesAndCountsNothing) {
    log_.open("w");
    log_.line("jig", "x\n");
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_EQ(log_.line_count(), 0);
}

TEST_F(TraceTest, RingOf501LinesWrapsWithoutTruncating) {
    log_.set_enabled(true);
    g_tick = 1000;
    log_.open("w");
    for (int i = 0; i <= TraceLog::kLineLimit; ++i) log_.line("MAIN", "        \n");
    EXPECT_EQ(log_.line_count(), 0);  // the 501st line reopened the file
    std::string filled = slurp(path_);
    ASSERT_EQ(lines_of(filled).size(), 501u);
    const auto size_before = filled.size();

    // 501 more lines of the same length overwrite the ring from the top once.
    for (int i = 0; i <= TraceLog::kLineLimit; ++i) log_.line("jig", "abcdefghi\n");
    std::string after = slurp(path_);
    EXPECT_EQ(after.size(), size_before);
    auto lines = lines_of(after);
    ASSERT_EQ(lines.size(), 501u);
    for (const auto& l : lines) EXPECT_TRUE(well_formed(l)) << l;
    EXPECT_EQ(lines.front(), "      1.  0 jig abcdefghi");

    // A shorter line overwrites the start of the first line only: the rest of that line stays
    // as its own line, and every later line and the file's size are as they were.
    log_.line("jig", "x\n");
    std::string want = "      1.  0 jig x\ncdefghi\n";
    for (int i = 1; i <= TraceLog::kLineLimit; ++i) want += "      1.  0 jig abcdefghi\n";
    const std::string got = slurp(path_);
    EXPECT_EQ(got.size(), want.size());
    const size_t at = size_t(std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin());
    EXPECT_TRUE(got == want) << "first difference at byte " << at << ": \"" << got.substr(at, 40) << "\"";
}

TEST_F(TraceTest, AppendModeKeepsEarlierContent) {
    { std::ofstream(path_) << "before\n"; }
    log_.set_enabled(true);
    g_tick = 0;
    log_.open("a");
    log_.line("save", "s\n");
    log_.close();
    EXPECT_EQ(slurp(path_), "before\n      0.  0 save s\n");
    EXPECT_FALSE(log_.is_open());
}
