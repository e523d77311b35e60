// Only a folder that nobody but the player can change holds the player's files: the rule over
// the folders from "/" down to the game folder, the rule on real folders, and what the start of
// a program makes of a folder that fails it (another user's folder with planted links: told,
// left untouched, and nothing is written).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/game_folder.h"
#include "base/paths.h"
#include "../common/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kPlayer = 1000;
constexpr uid_t kOther = 1001;

// The folders above the game folder as a usual system has them: /, /home, /home/a.
std::vector<FolderEntry> usual_way(FolderEntry game) {
    return {{true, 0, 0755}, {true, 0, 0755}, {true, kPlayer, 0755}, game};
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

bool is_root() { return ::geteuid() == 0; }

}  // namespace

TEST(FolderTrustTest, OnlyTheFoldersOfThePlayerAndRootThatNobodyElseCanWriteAreTrusted) {
    const struct {
        const char* what;
        std::vector<FolderEntry> chain;
        uid_t player;
        FolderTrust trust;
        size_t at;
    } cases[] = {
        {"the player's folder, 0700", usual_way({true, kPlayer, 0700}), kPlayer, FolderTrust::trusted, 0},
        {"the player's folder, 0755", usual_way({true, kPlayer, 0755}), kPlayer, FolderTrust::trusted, 0},
        {"another user's folder", usual_way({true, kOther, 0700}), kPlayer, FolderTrust::others, 3},
        {"root's folder for a player who is not root", usual_way({true, 0, 0700}), kPlayer, FolderTrust::others, 3},
        {"the player's folder, 0777", usual_way({true, kPlayer, 0777}), kPlayer, FolderTrust::open_to_others, 3},
        {"the player's folder, 0775 (group-writable)", usual_way({true, kPlayer, 0775}), kPlayer,
         FolderTrust::open_to_others, 3},
        {"the player's folder, 0757 (others may write)", usual_way({true, kPlayer, 0757}), kPlayer,
         FolderTrust::open_to_others, 3},
        {"another user's folder, 0777 (pre-made for the player)", usual_way({true, kOther, 0777}), kPlayer,
         FolderTrust::others, 3},
        {"the game folder itself sticky and open: no exception", usual_way({true, kPlayer, 01777}), kPlayer,
         FolderTrust::open_to_others, 3},
        {"a sticky root folder on the way (/tmp)",
         {{true, 0, 0755}, {true, 0, 01777}, {true, kPlayer, 0700}}, kPlayer, FolderTrust::trusted, 0},
        {"a root folder on the way that everybody may write",
         {{true, 0, 0755}, {true, 0, 0777}, {true, kPlayer, 0700}}, kPlayer, FolderTrust::parent_open, 1},
        {"a group-writable home on the way",
         {{true, 0, 0755}, {true, kPlayer, 0775}, {true, kPlayer, 0700}}, kPlayer, FolderTrust::parent_open, 1},
        {"another user's folder on the way",
         {{true, 0, 0755}, {true, kOther, 0755}, {true, kPlayer, 0700}}, kPlayer, FolderTrust::parent_others, 1},
        {"another user's sticky folder on the way: its owner may still rename",
         {{true, 0, 0755}, {true, kOther, 01777}, {true, kPlayer, 0700}}, kPlayer, FolderTrust::parent_others, 1},
        {"the topmost failing folder is named",
         {{true, 0, 0755}, {true, 0, 0777}, {true, kOther, 0777}, {true, kOther, 0777}}, kPlayer,
         FolderTrust::parent_open, 1},
        {"a file where the folder belongs", usual_way({false, kPlayer, 0600}), kPlayer, FolderTrust::not_a_folder, 3},
        {"root playing in its own folder", {{true, 0, 0755}, {true, 0, 0700}, {true, 0, 0700}}, 0,
         FolderTrust::trusted, 0},
        {"root playing in a user's folder (sudo with the user's HOME): the home above is the user's",
         usual_way({true, kPlayer, 0700}), 0, FolderTrust::parent_others, 2},
        {"root playing in a user's folder under a folder of root's", {{true, 0, 0755}, {true, kPlayer, 0700}}, 0,
         FolderTrust::others, 1},
        {"no folder at all", {}, kPlayer, FolderTrust::missing, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FolderVerdict v = judge_folder_chain(c.chain, c.player);
        EXPECT_EQ(v.trust, c.trust);
        if (c.trust != FolderTrust::trusted) {
            EXPECT_EQ(v.at, c.at);
        }
    }
}

TEST(FolderTrustTest, RealFoldersAreJudgedWhereTheyLieWithTheirOwnersAndModes) {
    TempDir tmp;
    const uid_t me = ::geteuid();
    fs::create_directories(tmp / "mine");
    ::chmod((tmp / "mine").c_str(), 0700);
    fs::create_directories(tmp / "open");
    ::chmod((tmp / "open").c_str(), 0777);
    fs::create_directories(tmp / "group");
    ::chmod((tmp / "group").c_str(), 0775);
    fs::create_directories(tmp / "open/inside");
    ::chmod((tmp / "open/inside").c_str(), 0700);
    fs::create_symlink(tmp / "open", tmp / "link-to-open");
    fs::create_symlink(tmp / "mine", tmp / "link-to-mine");
    write_bytes(tmp / "file", "x");
    const struct {
        const char* what;
        std::string folder;
        FolderTrust trust;
        std::string where;
    } cases[] = {
        {"the player's own, 0700", tmp / "mine", FolderTrust::trusted, ""},
        {"the player's own with a trailing slash", tmp / "mine/", FolderTrust::trusted, ""},
        {"0777", tmp / "open", FolderTrust::open_to_others, tmp / "open"},
        {"0775", tmp / "group", FolderTrust::open_to_others, tmp / "group"},
        {"below a 0777 folder", tmp / "open/inside", FolderTrust::parent_open, tmp / "open"},
        {"a link is judged where it leads: to an open folder", tmp / "link-to-open", FolderTrust::open_to_others,
         tmp / "open"},
        {"a link to the player's folder", tmp / "link-to-mine", FolderTrust::trusted, ""},
        {"a file", tmp / "file", FolderTrust::not_a_folder, tmp / "file"},
        {"missing", tmp / "missing", FolderTrust::missing, tmp / "missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FolderCheck got = check_folder(c.folder, me);
        EXPECT_EQ(got.trust, c.trust);
        EXPECT_EQ(got.where, c.where);
    }
    // Root may hand a folder to another user: then it is theirs, not the player's.
    if (is_root()) {
        ASSERT_EQ(::chown((tmp / "mine").c_str(), 4242, 4242), 0);
        EXPECT_EQ(check_folder(tmp / "mine", me).trust, FolderTrust::others);
        ASSERT_EQ(::chown(tmp.path().c_str(), 4242, 4242), 0);
        const FolderCheck parent = check_folder(tmp / "group", me);
        EXPECT_EQ(parent.trust, FolderTrust::parent_others);
        EXPECT_EQ(parent.where, tmp.path());
        ::chown(tmp.path().c_str(), me, me);
    }
}

// The user's folder that another user made first, open to all, with links to the player's own
// files in it under the names the game writes.
class PlantedFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        write_bytes(data_ + "data/photo.jpg", "jpeg");
        write_bytes(data_ + "SOUND/SOUND.TXT", "sel 0 0 0 SOUND\\sel.wav\n");
        write_bytes(victim_, "the player's own secret");
        ::chmod(victim_.c_str(), 0600);
        fs::create_directories(user_);
        for (const char* name : {"PELTORC.TXT", "PELTODT.TXT", "PIECE_000.BMP"})
            fs::create_symlink(victim_, user_ + name);
    }
    // Gives the folder and its links to owner (another user needs root to stage) and sets the
    // folder's permissions.
    void plant_as(uid_t owner, mode_t mode) {
        ::chmod(user_.c_str(), mode);
        if (!is_root()) return;
        ASSERT_EQ(::chown(user_.c_str(), owner, owner), 0);
        for (const char* name : {"PELTORC.TXT", "PELTODT.TXT", "PIECE_000.BMP"})
            ASSERT_EQ(::lchown((user_ + name).c_str(), owner, owner), 0);
    }
    void expect_untouched() {
        EXPECT_EQ(read_bytes(victim_), "the player's own secret");
        for (const char* name : {"PELTORC.TXT", "PELTODT.TXT", "PIECE_000.BMP"}) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(fs::is_symlink(user_ + name));
        }
        // Nothing was seeded into it.
        EXPECT_FALSE(fs::exists(fs::symlink_status(user_ + "data")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(user_ + "SOUND")));
    }
    TempDir tmp_;
    const std::string data_ = tmp_ / "share/pelto/";
    const std::string user_ = tmp_ / "shared/pelto/";
    const std::string victim_ = tmp_ / "secret.txt";
};

TEST_F(PlantedFolderTest, AFolderOthersCanWriteIsToldAndLeftUntouched) {
    const struct {
        const char* what;
        bool other;  // planted by another user (needs root to stage)
        mode_t mode;
        const char* told;
    } cases[] = {
        {"another user's folder, 0777", true, 0777, "の持ち主がほかのユーザーです"},
        {"another user's folder, 0755", true, 0755, "の持ち主がほかのユーザーです"},
        {"the player's folder, 0777", false, 0777, "にはほかのユーザーも書き込めます"},
        {"the player's folder, 0775", false, 0775, "にはほかのユーザーも書き込めます"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.other && !is_root()) continue;  // only root can stage another user's folder
        plant_as(c.other ? 4242 : ::geteuid(), c.mode);
        const std::string problem = prepare_user_folder(user_, data_);
        EXPECT_NE(problem.find(c.told), std::string::npos) << problem;
        EXPECT_NE(problem.find("何も書き込みません"), std::string::npos) << problem;
        expect_untouched();
    }
}

// The whole start of a program: the game is told, reads the installed data, and every writer
// refuses (the program hands writable = false to refuse_writes_in).
TEST_F(PlantedFolderTest, TheProgramPlaysFromItsDataAndWritesNothing) {
    plant_as(is_root() ? 4242 : ::geteuid(), 0777);
    fs::create_directories(tmp_ / "bin");
    ScopedEnv xdg("XDG_DATA_HOME", tmp_ / "shared");
    const GameFolder g = open_game_folder(tmp_ / "bin/", "../share/pelto/");
    EXPECT_FALSE(g.writable);
    EXPECT_EQ(g.folder, fs::canonical(data_).string() + "/");
    EXPECT_NE(g.problem.find("安全のため"), std::string::npos) << g.problem;
    expect_untouched();

    refuse_writes_in(g.folder);
    int error = 0;
    EXPECT_FALSE(write_file_atomic(g.folder + "PELTORC.TXT", "x", &error));
    EXPECT_EQ(error, kWriteRefusedFolder);
    EXPECT_FALSE(write_file_atomic(g.folder + "data/new.txt", "x", &error));
    EXPECT_EQ(error, kWriteRefusedFolder);
    refuse_writes_in("");
    EXPECT_FALSE(fs::exists(g.folder + "PELTORC.TXT"));
}

// A portable folder that others can write holds nothing of the player's: the player's own
// folder is used, seeded from the program's folder.
TEST(PortableFolderTest, AProgramFolderOthersCanWriteSendsThePlayerToTheirOwnFolder) {
    TempDir tmp;
    const std::string program = tmp / "pelto/";
    write_bytes(program + "data/photo.jpg", "jpeg");
    ScopedEnv xdg("XDG_DATA_HOME", tmp / "home");
    for (mode_t mode : {0777, 0775}) {
        SCOPED_TRACE(mode);
        ::chmod(program.c_str(), mode);
        const GameFolder g = open_game_folder(program, "../share/pelto/");
        EXPECT_EQ(g.folder, tmp / "home/pelto/");
        EXPECT_TRUE(g.writable);
        EXPECT_EQ(g.problem, "");
        EXPECT_TRUE(fs::is_symlink(tmp / "home/pelto/data/photo.jpg"));
    }
    ::chmod(program.c_str(), 0755);
    EXPECT_EQ(open_game_folder(program, "../share/pelto/").folder, program);
}

// Folders the game makes on the way to the user's folder are the player's alone.
TEST(UserFolderMakingTest, MissingFoldersOnTheWayAreMadePrivate) {
    TempDir tmp;
    write_bytes(tmp / "share/pelto/data/photo.jpg", "jpeg");
    const mode_t old = ::umask(0);  // a careless umask would make them open to everybody
    const std::string problem = prepare_user_folder(tmp / "home/.local/share/pelto/", tmp / "share/pelto/");
    ::umask(old);
    EXPECT_EQ(problem, "");
    for (const char* f : {"home", "home/.local", "home/.local/share", "home/.local/share/pelto"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(fs::status(tmp / f).permissions() & fs::perms::all, fs::perms::owner_all);
    }
}

// Temporary files of writes that a kill interrupted go at start; those of a writer at work stay.
TEST(StaleTemporariesTest, OnlyOldUnlockedOwnTemporariesOfTheGameFolderGo) {
    TempDir tmp;
    const std::string dir = tmp / "game/";
    fs::create_directories(dir);
    const auto make = [&](const std::string& name, int age_seconds) {
        write_bytes(dir + name, std::string(1000, 'x'));
        const timespec t[2] = {{::time(nullptr) - age_seconds, 0}, {::time(nullptr) - age_seconds, 0}};
        ::utimensat(AT_FDCWD, (dir + name).c_str(), t, 0);
    };
    make(".pelto-tmp-stale1", 120);
    make(".pelto-tmp-stale2", 3600);
    make(".pelto-tmp-fresh", 5);       // a writer that has just begun
    make(".pelto-tmp-locked", 3600);   // a writer that waits for the disk
    make("PELTORC.TXT", 3600);
    make(".pelto-tmpnot", 3600);
    fs::create_directory(dir + ".pelto-tmp-folder");
    fs::create_symlink(dir + "PELTORC.TXT", dir + ".pelto-tmp-link");
    const int held = ::open((dir + ".pelto-tmp-locked").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    EXPECT_EQ(remove_stale_temporaries(dir), 2);
    ::close(held);

    for (const char* gone : {".pelto-tmp-stale1", ".pelto-tmp-stale2"}) EXPECT_FALSE(fs::exists(dir + gone)) << gone;
    for (const char* kept : {".pelto-tmp-fresh", ".pelto-tmp-locked", "PELTORC.TXT", ".pelto-tmpnot",
                             ".pelto-tmp-folder", ".pelto-tmp-link"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir + kept))) << kept;

    // Another user's file is not the game's to remove.
    if (is_root()) {
        make(".pelto-tmp-others", 3600);
        ASSERT_EQ(::chown((dir + ".pelto-tmp-others").c_str(), 4242, 4242), 0);
        EXPECT_EQ(remove_stale_temporaries(dir), 1);  // the lock is gone now
        EXPECT_TRUE(fs::exists(dir + ".pelto-tmp-others"));
    }
}

// The start of a program clears the game folder it may write.
TEST(StaleTemporariesTest, TheStartOfAProgramClearsItsGameFolder) {
    TempDir tmp;
    const std::string program = tmp / "pelto/";
    write_bytes(program + "data/photo.jpg", "jpeg");
    write_bytes(program + ".pelto-tmp-Ab12Cd", std::string(750 * 1024, 's'));
    const timespec old[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
    ::utimensat(AT_FDCWD, (program + ".pelto-tmp-Ab12Cd").c_str(), old, 0);
    write_bytes(program + ".pelto-tmp-Zz99Yy", "being written");
    const GameFolder g = open_game_folder(program, "../share/pelto/");
    ASSERT_EQ(g.folder, program);
    EXPECT_FALSE(fs::exists(program + ".pelto-tmp-Ab12Cd"));
    EXPECT_TRUE(fs::exists(program + ".pelto-tmp-Zz99Yy"));
}
