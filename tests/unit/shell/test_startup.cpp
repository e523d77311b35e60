// Start-up preparation: the picture argument, the game folder, the trace log's filler ring.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <sys/stat.h>

#include "base/paths.h"
#include "base/trace.h"
#include "base/write_failure.h"
#include "shell/app.h"
#include "tests/unit/common/small_disk.h"
#include "tests/unit/common/temp_dir.h"

namespace fs = std::filesystem;

// Tests the start-up steps: turning the command-line words into one absolute picture path,
// changing into the game folder and reading its settings and sound table, starting the trace log,
// and writing the settings back when a run ends. A fixture gives each test a fresh temporary game
// folder. On teardown it stops the global trace, returns to the old working directory and removes
// the folder. The last test installs a host that records message boxes, so it can check what
// finish_run tells and that the old settings file survives.
TEST(PictureArg, AllArgumentsAreOnePathMadeAbsolute) {
    struct Case { std::vector<std::string> args; const char* expected; } cases[] = {
        {{}, ""},
        {{"photo.jpg"}, "/start/photo.jpg"},
        {{"my", "photo.jpg"}, "/start/my photo.jpg"},               // joined with one blank
        {{"\"/pics/a b.jpg\""}, "/pics/a b.jpg"},                  // quotes removed
        {{"\"my", "photo.jpg\""}, "/start/my photo.jpg"},
        {{"\""}, ""},                                                // a lone quote is nothing
        {{"/abs/Pic.BMP"}, "/abs/Pic.BMP"},
        {{"sub\\pic.bmp"}, "/start/sub/pic.bmp"},
    };
    for (const auto& c : cases) EXPECT_EQ(picture_arg(c.args, "/start"), c.expected);
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        char tmpl[] = "/tmp/pelto-start-XXXXXX";
        // mkdtemp fills in the XXXXXX of tmpl in place. The trailing slash lets tests append file
        // names directly and compare with current_path plus "/".
        game_ = std::string(mkdtemp(tmpl)) + "/";
    }
    void TearDown() override {
        // The trace is global, so it is closed and turned off here so that no later test inherits
        // it; the working directory is restored before the folder is removed.
        app_trace().close();
        app_trace().set_enabled(false);
        fs::current_path(old_);
        fs::remove_all(game_);
    }
    fs::path old_;
    std::string game_;
};

TEST_F(StartupTest, ChangesToTheGameFolderAndReadsItsSettings) {
    std::ofstream(game_ + "peltorc.txt") << "piece_num 50\ntrace TRUE\n";
    App app;
    prepare_startup(app, game_, {"pic.jpg"}, "/home/player");
    EXPECT_EQ(fs::current_path().string() + "/", game_);
    EXPECT_EQ(app.settings.piece_num, 50);
    EXPECT_EQ(app.picture_path, "/home/player/pic.jpg");

    // Tracing on: the log starts as 501 filler lines and the next line overwrites the first.
    std::ifstream in(game_ + "PELTOTR.TXT");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 501u);
    // Each filler line reads " MAIN         " after its first 11 characters, and line_count 0
    // shows the write position is back at the ring's start.
    for (const auto& l : lines) EXPECT_EQ(l.substr(11), " MAIN         ");
    EXPECT_EQ(app_trace().line_count(), 0);
}

TEST_F(StartupTest, ReadsTheSoundTableWithOrWithoutASettingsFile) {
    fs::create_directories(game_ + "sound");
    std::ofstream(game_ + "sound/Sound.txt") << "joint 0 0 0 SOUND\\joint.wav\n";
    // The sound table is read in both passes: slot 9 takes the joint line and slot 10 stays
    // "none". Only the settings file's "sound TRUE" moves settings.sound from 0 to 1.
    for (bool settings_file : {true, false}) {
        SCOPED_TRACE(settings_file);
        if (settings_file) std::ofstream(game_ + "PELTORC.TXT") << "sound TRUE\n";
        App app;
        prepare_startup(app, game_, {}, "/x");
        EXPECT_EQ(app.sounds.slot(9).file, "SOUND\\joint.wav");
        EXPECT_EQ(app.sounds.slot(10).file, "none");
        EXPECT_EQ(app.settings.sound, settings_file ? 1 : 0);
        fs::remove(game_ + "PELTORC.TXT");
        app_trace().close();
    }
}

TEST_F(StartupTest, NoTraceFileWhenTracingIsOffAndAMissingFolderKeepsTheCurrentOne) {
    App app;
    fs::current_path(game_);
    // A missing folder leaves the working directory at game_ and game_folder empty. With no
    // settings file, piece_num keeps its 20 and tracing stays off, so no log is made.
    prepare_startup(app, game_ + "does-not-exist/", {}, "/x");
    EXPECT_EQ(fs::current_path().string() + "/", game_);
    EXPECT_TRUE(app.game_folder.empty());
    EXPECT_FALSE(fs::exists(game_ + "PELTOTR.TXT"));
    EXPECT_EQ(app.settings.piece_num, 20);
    EXPECT_TRUE(app.picture_path.empty());

    // With the folder unchanged, finish_run writes PELTORC.TXT into the current directory, game_.
    finish_run(app);
    EXPECT_TRUE(fs::exists(game_ + "PELTORC.TXT"));
}

namespace {
struct Box {
    std::string text, caption;
};
class BoxHost : public Host {
public:
    // Installs itself as the host and keeps the previous one to restore in the destructor. The
    // record of told failures is cleared at both ends so each case starts with none recorded.
    BoxHost() : prev_(set_host(this)) { forget_told_write_failures(); }
    ~BoxHost() override {
        set_host(prev_);
        forget_told_write_failures();
    }
    int message_box(WindowId, std::string_view text, std::string_view caption, unsigned) override {
        boxes.push_back({std::string(text), std::string(caption)});
        return IDOK;
    }
    std::vector<Box> boxes;

private:
    Host* prev_;
};
}  // namespace

// The settings written at the end of a run: a file the player made read-only stays as it is, a
// full disk keeps the old file, and either is told; a game folder the game must not write was
// told at start and is passed over quietly.
TEST_F(StartupTest, SettingsThatCannotBeWrittenAtTheEndAreToldAndTheOldFileStays) {
    const struct {
        const char* what;
        bool read_only;
        bool full_disk;
        bool refused;
        const char* told;  // nullptr: nothing told
    } cases[] = {
        {"a settings file the player made read-only", true, false, false, "読み取り専用のファイルです"},
        {"a full disk", false, true, false, "ディスクがいっぱいです"},
        {"a game folder the game must not write", false, false, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string folder = game_ + "case/";
        std::optional<SmallDisk> disk;
        if (c.full_disk) {
            // A 64-sized disk is mounted on the folder; if mounting fails, only this case is
            // skipped.
            disk.emplace(folder, 64);
            if (!disk->mounted()) continue;  // needs root; the other cases still run
        }
        fs::create_directories(folder);
        std::ofstream(folder + "PELTORC.TXT") << "piece_num 50\n";
        if (c.read_only) ::chmod((folder + "PELTORC.TXT").c_str(), 0444);
        if (c.full_disk) disk->fill();
        if (c.refused) refuse_writes_in(folder);
        BoxHost host;
        App app;
        prepare_startup(app, folder, {}, "/x");
        // finish_run tries to write 100, so the file still reading "piece_num 50\n" shows the
        // failed write left the old file intact.
        app.settings.piece_num = 100;  // changed in the menu during the run
        finish_run(app);
        // The empty path lifts the refusal, and the directory returns to game_ before the folder
        // is removed.
        refuse_writes_in("");
        fs::current_path(game_);

        EXPECT_EQ(read_bytes(folder + "PELTORC.TXT"), "piece_num 50\n");
        if (c.told) {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].text, write_failure_text("PELTORC.TXT", c.read_only ? EROFS : ENOSPC));
            EXPECT_NE(host.boxes[0].text.find(c.told), std::string::npos) << host.boxes[0].text;
            EXPECT_EQ(host.boxes[0].caption, "pelto 通知");
        } else {
            EXPECT_TRUE(host.boxes.empty());
        }
        // rfind with position 0 finds only a leading ".pelto-tmp-", so no temporary file may be
        // left in any case.
        for (const auto& e : fs::directory_iterator(folder))
            EXPECT_NE(e.path().filename().string().rfind(".pelto-tmp-", 0), 0u) << e.path();
        disk.reset();
        ::chmod((folder + "PELTORC.TXT").c_str(), 0644);
        fs::remove_all(folder);
    }
}
