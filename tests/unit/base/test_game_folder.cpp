// The game folder: which folder a run uses (portable, installed, read-only, no home), and the
// user's folder made on the first start of an installed program.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/game_folder.h"
#include "../common/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// One row of the choice table: the facts given to choose_game_folder and the three fields it must
// return. The label goes to SCOPED_TRACE, and an empty seed_from means nothing is copied into the
// folder.
struct ChoiceCase {
    const char* what;
    GameFolderFacts facts;
    const char* folder;
    const char* seed_from;
    bool no_home;
};

}  // namespace

TEST(GameFolderTest, ChoosesTheFolderByHowTheProgramLies) {
    // Going by the labels and results, the facts read as program folder, whether the player can
    // write it, installed data folder, XDG_DATA_HOME, and home. For example, the fourth row joins
    // "/home/a/.data" and "pelto/" into "/home/a/.data/pelto/". The fifth row shows that a home
    // given with a trailing slash still yields a single slash before ".local".
    const ChoiceCase cases[] = {
        {"portable folder the player can write: used as now",
         {"/home/a/pelto/", true, "", "/x", "/home/a"}, "/home/a/pelto/", "", false},
        {"portable folder named without its trailing slash",
         {"/home/a/pelto", true, "", "", "/home/a"}, "/home/a/pelto/", "", false},
        {"program folder unknown: the current directory stays",
         {"", false, "", "/x", "/home/a"}, "", "", false},
        {"system install: the user's folder under XDG_DATA_HOME, seeded from the installed data",
         {"/usr/bin/", false, "/usr/share/pelto/", "/home/a/.data", "/home/a"},
         "/home/a/.data/pelto/", "/usr/share/pelto/", false},
        {"system install without XDG_DATA_HOME: ~/.local/share/pelto",
         {"/usr/bin/", false, "/usr/share/pelto/", "", "/home/a/"},
         "/home/a/.local/share/pelto/", "/usr/share/pelto/", false},
        {"a relative XDG_DATA_HOME counts as unset",
         {"/usr/bin/", false, "/usr/share/pelto/", "data", "/home/a"},
         "/home/a/.local/share/pelto/", "/usr/share/pelto/", false},
        {"installed where the player can write (root, a prefix of their own): never among the programs",
         {"/home/a/.local/bin/", true, "/home/a/.local/share/pelto/", "", "/home/a"},
         "/home/a/.local/share/pelto/", "/home/a/.local/share/pelto/", false},
        {"read-only portable folder: the user's folder, seeded from the program's folder",
         {"/opt/pelto/", false, "", "", "/home/b"}, "/home/b/.local/share/pelto/", "/opt/pelto/", false},
        {"no home at all: the installed data, read only",
         {"/usr/bin/", false, "/usr/share/pelto/", "", ""}, "/usr/share/pelto/", "", true},
        {"a relative HOME is no home",
         {"/usr/bin/", false, "/usr/share/pelto/", "", "home"}, "/usr/share/pelto/", "", true},
        {"no home for a read-only portable folder: that folder, read only",
         {"/opt/pelto/", false, "", "", ""}, "/opt/pelto/", "", true},
    };
    // Each row is checked with EXPECT rather than ASSERT, so one failing row still lets the rest
    // run.
    for (const ChoiceCase& c : cases) {
        // The trace names the failing row in the output, since every row shares the same three
        // checks.
        SCOPED_TRACE(c.what);
        const GameFolderChoice got = choose_game_folder(c.facts);
        EXPECT_EQ(got.folder, c.folder);
        EXPECT_EQ(got.seed_from, c.seed_from);
        EXPECT_EQ(got.no_home, c.no_home);
    }
}

// Each test gets a fresh TempDir holding the data tree built in SetUp, so no test sees another's
// user folder.
class UserFolderTest : public ::testing::Test {
protected:
    // An installed data folder: a picture, a text file in a subfolder, a program and a player's
    // saved game (as a read-only portable folder may hold), a nested folder.
    void SetUp() override {
        write_bytes(data_ + "data/photo.jpg", "jpeg");
        // A text file inside a subfolder: the user folder must hold a writable copy of it, not a
        // link to it.
        write_bytes(data_ + "SOUND/SOUND.TXT", "sel 0 0 0 SOUND\\sel.wav\n");
        write_bytes(data_ + "SOUND/sel.wav", "wave");
        write_bytes(data_ + "skin/deep/win_0.bmp", "bmp");
        // A multi-byte name at the top level, expected to be copied like the other text file.
        write_bytes(data_ + "お読みください.txt", "guide");
        write_bytes(data_ + "pelto", "program");
        // The owner exec bit marks this file as the program, which the user folder must never
        // receive.
        fs::permissions(data_ + "pelto", fs::perms::owner_exec, fs::perm_options::add);
        // A saved game lying in the data folder: it must stay the owner's and is not carried into
        // the user folder.
        write_bytes(data_ + "PELTODT.TXT", "someone's game");
        // Installed files are read-only.
        fs::permissions(data_ + "SOUND/SOUND.TXT", fs::perms::owner_write, fs::perm_options::remove);
    }
    // tmp_ is declared before data_ and user_ because members are initialised in declaration order
    // and both paths are built from it.
    TempDir tmp_;
    // The trailing slash lets the tests append names with plain string concatenation, as in data_
    // + "pelto".
    const std::string data_ = tmp_ / "share/pelto/";
    const std::string user_ = tmp_ / "home/.local/share/pelto/";
};

TEST_F(UserFolderTest, FirstStartLinksTheDataAndCopiesTheTexts) {
    // An empty string is the success result; ASSERT stops the test here because the later checks
    // need the folder.
    ASSERT_EQ(prepare_user_folder(user_, data_), "");

    // symlink_status makes this a check that each folder is a real directory, not a link to the
    // installed one.
    for (const char* dir : {"data", "SOUND", "skin", "skin/deep"}) {
        SCOPED_TRACE(dir);
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(user_ + dir)));
    }
    for (const char* linked : {"data/photo.jpg", "SOUND/sel.wav", "skin/deep/win_0.bmp"}) {
        SCOPED_TRACE(linked);
        ASSERT_TRUE(fs::is_symlink(user_ + linked));
        // Links point at the canonical absolute path of the installed file, so they do not depend
        // on the current directory.
        EXPECT_EQ(fs::read_symlink(user_ + linked), fs::canonical(data_ + linked));
    }
    for (const char* copied : {"SOUND/SOUND.TXT", "お読みください.txt"}) {
        SCOPED_TRACE(copied);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(user_ + copied)));
        EXPECT_EQ(read_bytes(user_ + copied), read_bytes(data_ + copied));
        // The player's own copy: theirs to edit.
        EXPECT_NE(fs::status(user_ + copied).permissions() & fs::perms::owner_write, fs::perms::none);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(user_ + "pelto")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(user_ + "PELTODT.TXT")));
    // Nobody else looks into a player's folder; nothing of the building is left beside it.
    EXPECT_EQ(fs::status(user_).permissions() & fs::perms::all, fs::perms::owner_all);
    // Only "pelto" may sit in the parent folder, so no staging folder is left beside the result.
    for (const auto& e : fs::directory_iterator(tmp_ / "home/.local/share"))
        EXPECT_EQ(e.path().filename(), "pelto");
    for (const auto& e : fs::directory_iterator(user_))
        EXPECT_EQ(e.path().filename().string().find(".pelto-new"), std::string::npos);
}

TEST_F(UserFolderTest, AFolderThatExistsKeepsWhatItHasAndGetsWhatItLacks) {
    write_bytes(user_ + "PELTORC.TXT", "piece_num\t20\n");
    write_bytes(user_ + "お読みください.txt", "my notes");
    write_bytes(user_ + "data/mine.jpg", "my photo");
    ASSERT_EQ(prepare_user_folder(user_, data_), "");

    EXPECT_EQ(read_bytes(user_ + "PELTORC.TXT"), "piece_num\t20\n");
    EXPECT_EQ(read_bytes(user_ + "お読みください.txt"), "my notes");
    // A folder the player has is theirs: nothing is added to it.
    EXPECT_TRUE(fs::exists(user_ + "data/mine.jpg"));
    // data/ already existed, so the missing photo.jpg is not linked into it.
    EXPECT_FALSE(fs::exists(fs::symlink_status(user_ + "data/photo.jpg")));
    // The folders it lacks come whole.
    EXPECT_TRUE(fs::is_symlink(user_ + "SOUND/sel.wav"));
    EXPECT_TRUE(fs::is_symlink(user_ + "skin/deep/win_0.bmp"));
    // SOUND/ was absent, so it arrives whole, with its text file copied.
    EXPECT_EQ(read_bytes(user_ + "SOUND/SOUND.TXT"), read_bytes(data_ + "SOUND/SOUND.TXT"));
}

TEST_F(UserFolderTest, AFolderThatCannotBeMadeIsToldAndLeavesNothingHalfMade) {
    write_bytes(tmp_ / "file", "x");
    const struct {
        const char* what;
        std::string folder;
        std::string seed_from;
    } cases[] = {
        {"a file stands where the folder belongs", tmp_ / "file/", data_},
        {"a file stands where a parent folder belongs", tmp_ / "file/pelto/", data_},
        {"the data to seed from is missing", user_, tmp_ / "nowhere/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string problem = prepare_user_folder(c.folder, c.seed_from);
        // The same message fragment marks every failure; the whole text is printed when the check
        // fails.
        EXPECT_NE(problem.find("を用意できませんでした"), std::string::npos) << problem;
        EXPECT_EQ(read_bytes(tmp_ / "file"), "x");
        // user_ must not appear, and any parent made on the way must be left empty.
        EXPECT_FALSE(fs::exists(user_));
        if (fs::exists(tmp_ / "home/.local/share")) {
            EXPECT_TRUE(fs::is_empty(tmp_ / "home/.local/share"));
        }
    }
}

// The whole step as a program runs it: the installed layout is found beside the program's folder.
TEST_F(UserFolderTest, AnInstalledProgramUsesTheUsersFolderAndAPortableOneItsOwn) {
    fs::create_directories(tmp_ / "bin");
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    // The caller's XDG_DATA_HOME is saved and restored at the end. Only EXPECT checks stand in
    // between, so the restore is always reached.
    const std::optional<std::string> saved = old_xdg ? std::optional<std::string>(old_xdg) : std::nullopt;
    ::setenv("XDG_DATA_HOME", (tmp_ / "home/.local/share").c_str(), 1);

    // From tmp_/bin/, "../share/pelto/" reaches data_, so the program counts as installed and gets
    // the user folder under XDG_DATA_HOME.
    const GameFolder installed = open_game_folder(tmp_ / "bin/", "../share/pelto/");
    EXPECT_EQ(installed.folder, user_);
    EXPECT_EQ(installed.problem, "");
    EXPECT_TRUE(fs::is_symlink(user_ + "data/photo.jpg"));

    // data_ is writable, so it is treated as a portable folder and used as it is.
    const GameFolder portable = open_game_folder(data_, "../share/pelto/");
    EXPECT_EQ(portable.folder, data_);
    EXPECT_EQ(portable.problem, "");

    // No folder can be made there: the player is told, and the game reads the installed data.
    write_bytes(tmp_ / "file", "x");
    ::setenv("XDG_DATA_HOME", (tmp_ / "file").c_str(), 1);
    const GameFolder refused = open_game_folder(tmp_ / "bin/", "../share/pelto/");
    // With no user folder possible, the result is the data folder's canonical path with a slash
    // appended, and the problem text is set.
    EXPECT_EQ(refused.folder, fs::canonical(data_).string() + "/");
    EXPECT_NE(refused.problem.find("を用意できませんでした"), std::string::npos);

    if (saved) ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
}
