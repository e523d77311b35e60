// The path resolver: backslashes, case-insensitive fallback per component, creation names,
// and the atomic writer.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "base/paths.h"
#include "../common/small_disk.h"
#include "../common/temp_dir.h"

namespace fs = std::filesystem;

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pelto-paths-XXXXXX";
        root_ = mkdtemp(tmpl);
        old_ = fs::current_path();
        fs::current_path(root_);
        fs::create_directories("SKIN");
        fs::create_directories("data/Sub Dir");
        touch("peltorc.txt");
        touch("SKIN/exit_0.bmp");
        touch("SKIN/SKIN.TXT");
        touch("data/Sub Dir/photo.jpg");
        touch("bkimg_タイル１.BMP");
    }
    void TearDown() override {
        fs::current_path(old_);
        fs::remove_all(root_);
    }
    static void touch(const std::string& p) { std::ofstream(p) << "x"; }
    std::string root_;
    fs::path old_;
};

TEST_F(PathsTest, ResolvesNamesAsThePlayerMeansThem) {
    struct Case { const char* given; const char* expected; } cases[] = {
        {"peltorc.txt", "peltorc.txt"},                     // exact
        {"PELTORC.TXT", "peltorc.txt"},                     // case differs
        {"SKIN\\SKIN.TXT", "SKIN/SKIN.TXT"},                // backslash separator
        {"skin\\exit_0.bmp", "SKIN/exit_0.bmp"},            // both
        {"skin/EXIT_0.BMP", "SKIN/exit_0.bmp"},
        {"DATA\\sub dir\\PHOTO.JPG", "data/Sub Dir/photo.jpg"},  // blanks and upper-cased extension
        {"bkimg_タイル１.bmp", "bkimg_タイル１.BMP"},       // ASCII case next to multi-byte text
        {"PELTODT.TXT", "PELTODT.TXT"},                     // missing: created under the given name
        {"skin\\NEW.TXT", "SKIN/NEW.TXT"},                  // missing file in a found folder
        {"nofolder\\x.txt", "nofolder/x.txt"},              // nothing matches
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(resolve_path(c.given), c.expected) << c.given;

    std::string abs = root_ + "/DATA/SUB DIR/photo.JPG";
    EXPECT_EQ(resolve_path(abs), root_ + "/data/Sub Dir/photo.jpg");

    // A Linux name may hold a backslash: the file of that very name is meant, not the one in a
    // folder of the same spelling.
    fs::create_directories("data/x");
    touch("data/x/y.jpg");
    EXPECT_EQ(resolve_path("data\\x\\y.jpg"), "data/x/y.jpg");
    touch("data/x\\y.jpg");
    EXPECT_EQ(resolve_path("data/x\\y.jpg"), "data/x\\y.jpg");
    EXPECT_EQ(resolve_path("data/x/y.jpg"), "data/x/y.jpg");
}

TEST_F(PathsTest, OpenForWritingReusesTheExistingNameOrCreatesTheGivenOne) {
    FILE* f = open_file("PELTORC.TXT", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_FALSE(fs::exists(root_ + "/PELTORC.TXT") && fs::exists(root_ + "/peltorc.txt") &&
                 !fs::equivalent(root_ + "/PELTORC.TXT", root_ + "/peltorc.txt"));
    std::ifstream in("peltorc.txt");
    std::string s;
    in >> s;
    EXPECT_EQ(s, "new");

    f = open_file("PELTODT.TXT", "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::exists(root_ + "/PELTODT.TXT"));
    EXPECT_TRUE(file_exists("peltodt.txt"));
    EXPECT_FALSE(file_exists("SKIN"));  // a folder is not a file
}

TEST_F(PathsTest, AtomicWriteReplacesWholeOrNotAtAll) {
    ASSERT_TRUE(write_file_atomic("PELTORC.TXT", "first\n"));
    std::ifstream a("peltorc.txt");
    std::string s((std::istreambuf_iterator<char>(a)), {});
    EXPECT_EQ(s, "first\n");

    // An unwritable folder: the write fails and the old file stays.
    fs::create_directories("ro");
    std::ofstream("ro/keep.txt") << "old";
    chmod("ro", 0555);
    if (geteuid() != 0) {  // root writes anywhere
        EXPECT_FALSE(write_file_atomic("ro/keep.txt", "new"));
        std::ifstream k("ro/keep.txt");
        std::string t((std::istreambuf_iterator<char>(k)), {});
        EXPECT_EQ(t, "old");
    }
    chmod("ro", 0755);
    // No temporary files are left behind.
    for (auto& e : fs::directory_iterator(root_))
        EXPECT_EQ(e.path().filename().string().find(".pelto-tmp"), std::string::npos);
    EXPECT_FALSE(write_file_atomic("missing-folder/x.txt", "x"));
}

namespace {
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}
// The temporary files of the writer left in folder.
int temporaries_in(const std::string& folder) {
    int n = 0;
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(".pelto-tmp-", 0) == 0) ++n;
    return n;
}
}  // namespace

// Every way a write can fail: false, the reason, the old file as it was, and no temporary file
// left behind.
TEST_F(PathsTest, AFailedWriteSaysWhyKeepsTheOldFileAndLeavesNoTemporary) {
    const bool root = ::geteuid() == 0;
    std::ofstream("keep.txt") << "old";
    std::ofstream("victim.txt") << "the player's";
    ::chmod("victim.txt", 0600);
    fs::create_directories("ro");
    std::ofstream("ro/keep.txt") << "old";
    fs::create_directories("refused");
    std::ofstream("refused/keep.txt") << "old";
    const struct {
        const char* what;
        std::function<void()> before;  // stages the failure
        const char* name;
        int error;
        const char* kept;  // the file that must keep "old" (or the victim's text)
        std::function<void()> after;   // undoes the staging
        bool needs_root = false;
    } cases[] = {
        {"a file the player made read-only (chmod a-w)", [] { ::chmod("keep.txt", 0444); }, "keep.txt", EROFS,
         "keep.txt", [] { ::chmod("keep.txt", 0644); }},
        {"a read-only file reached through the player's link",
         [] { ::chmod("keep.txt", 0444); ::symlink("keep.txt", "own-link.txt"); }, "own-link.txt", EROFS,
         "keep.txt", [] { ::chmod("keep.txt", 0644); ::unlink("own-link.txt"); }},
        {"a folder the player cannot write", [] { ::chmod("ro", 0555); }, "ro/keep.txt", EACCES, "ro/keep.txt",
         [] { ::chmod("ro", 0755); }},
        {"a missing folder", [] {}, "missing-folder/x.txt", ENOENT, nullptr, [] {}},
        {"a folder the game must not write", [this] { refuse_writes_in(root_ + "/refused"); }, "refused/keep.txt",
         kWriteRefusedFolder, "refused/keep.txt", [] { refuse_writes_in(""); }},
        {"the player's link in that folder, to a file outside it", [this] {
             refuse_writes_in(root_ + "/refused");
             ::symlink((root_ + "/keep.txt").c_str(), "refused/out.txt");
         }, "refused/out.txt", kWriteRefusedFolder, "keep.txt", [] { refuse_writes_in(""); ::unlink("refused/out.txt"); }},
        {"the player's link to that folder", [this] {
             refuse_writes_in(root_ + "/refused");
             ::symlink("refused/keep.txt", "in.txt");
         }, "in.txt", kWriteRefusedFolder, "refused/keep.txt", [] { refuse_writes_in(""); ::unlink("in.txt"); }},
        {"a file too large for the process's limit (EFBIG)", [] {}, "keep.txt", EFBIG, "keep.txt", [] {}},
        {"a link that another user planted", [] {
             ::symlink("victim.txt", "planted.txt");
             (void)::lchown("planted.txt", 4242, 4242);
         }, "planted.txt", kWriteForeignLink, "victim.txt", [] { ::unlink("planted.txt"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_root && !root) continue;
        if (c.error == EACCES && root) continue;  // root writes in any folder
        c.before();
        const std::string old = c.kept ? slurp(c.kept) : "";
        int error = -1;
        bool ok;
        {
            std::optional<FileSizeLimit> limit;
            if (c.error == EFBIG) limit.emplace(16);
            ok = write_file_atomic(c.name, "new text, longer than sixteen bytes", &error);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, c.error) << write_error_text(error);
        if (c.kept) {
            EXPECT_EQ(slurp(c.kept), old);
        }
        EXPECT_EQ(temporaries_in(root_), 0);
        EXPECT_EQ(temporaries_in(root_ + "/ro"), 0);
        c.after();
    }
    // The refusals are undone: the same writes now succeed and give 0.
    int error = -1;
    EXPECT_TRUE(write_file_atomic("keep.txt", "new", &error));
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(write_file_atomic("refused/keep.txt", "new", &error));
    EXPECT_EQ(slurp("refused/keep.txt"), "new");
}

// A full disk: the writer fails with ENOSPC, the old file stays and its partial temporary goes.
TEST_F(PathsTest, AFullDiskKeepsTheOldFile) {
    SmallDisk disk(root_ + "/disk", 64);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    ASSERT_TRUE(write_file_atomic("disk/PELTORC.TXT", "old settings\n"));
    // Fills all but what the old file holds: the new one, larger, cannot be written.
    disk.fill();
    int error = 0;
    for (bool unflushed : {false, true}) {
        SCOPED_TRACE(unflushed);
        const std::string big(40000, 'n');
        const bool ok = unflushed ? write_file_unflushed("disk/PELTORC.TXT", big, &error)
                                  : write_file_atomic("disk/PELTORC.TXT", big, &error);
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, ENOSPC);
        EXPECT_EQ(write_error_text(error), "ディスクがいっぱいです");
        EXPECT_EQ(slurp("disk/PELTORC.TXT"), "old settings\n");
        EXPECT_EQ(temporaries_in(root_ + "/disk"), 0);
    }
}

// Links: the player's own are followed (the target's content is replaced, the link stays), a
// link of another user is not, even to a file the player could write.
TEST_F(PathsTest, OnlyLinksOfThePlayerOrRootAreFollowed) {
    std::ofstream("target.txt") << "old";
    ::chmod("target.txt", 0600);
    ASSERT_EQ(::symlink("target.txt", "mine.txt"), 0);
    ASSERT_EQ(::symlink("mine.txt", "chain.txt"), 0);
    int error = -1;
    ASSERT_TRUE(write_file_atomic("mine.txt", "through my link", &error));
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(fs::is_symlink("mine.txt"));
    EXPECT_EQ(slurp("target.txt"), "through my link");
    EXPECT_EQ(fs::status("target.txt").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(write_file_atomic("chain.txt", "through two links"));
    EXPECT_EQ(slurp("target.txt"), "through two links");
    EXPECT_TRUE(fs::is_symlink("chain.txt"));

    if (::geteuid() != 0) GTEST_SKIP() << "another user's link needs root to stage";
    ASSERT_EQ(::symlink("target.txt", "planted.txt"), 0);
    ASSERT_EQ(::lchown("planted.txt", 4242, 4242), 0);
    // Root's own links are followed as the player's are.
    ASSERT_EQ(::lchown("mine.txt", 0, 0), 0);
    EXPECT_TRUE(write_file_atomic("mine.txt", "root's link"));
    EXPECT_FALSE(write_file_atomic("planted.txt", "planted", &error));
    EXPECT_EQ(error, kWriteForeignLink);
    EXPECT_EQ(slurp("target.txt"), "root's link");
    // A link of another user further along a chain stops it too.
    ASSERT_EQ(::symlink("planted.txt", "to-planted.txt"), 0);
    EXPECT_FALSE(write_file_atomic("to-planted.txt", "planted", &error));
    EXPECT_EQ(error, kWriteForeignLink);
    // Opening for writing (the trace log) refuses the planted link as well.
    errno = 0;
    EXPECT_EQ(open_file("planted.txt", "w"), nullptr);
    EXPECT_EQ(slurp("target.txt"), "root's link");
}

TEST_F(PathsTest, OpenForWritingRefusesAFolderTheGameMustNotWrite) {
    fs::create_directories("free");
    refuse_writes_in(root_ + "/SKIN");
    // The checks alone, for writers that create files by other means.
    EXPECT_EQ(write_refusal("skin\\new.txt"), kWriteRefusedFolder);
    EXPECT_EQ(write_refusal("free/new.txt"), 0);
    EXPECT_EQ(write_refusal("PELTORC.TXT"), 0);
    refuse_writes_in(root_);
    EXPECT_EQ(open_file("PELTOTR.TXT", "w"), nullptr);
    EXPECT_EQ(open_file("SKIN/x.txt", "a"), nullptr);
    FILE* f = open_file("peltorc.txt", "r");  // reading goes on
    EXPECT_NE(f, nullptr);
    if (f) std::fclose(f);
    refuse_writes_in("");
    f = open_file("PELTOTR.TXT", "w");
    EXPECT_NE(f, nullptr);
    if (f) std::fclose(f);
}

TEST(WriteErrorText, SaysWhyInThePlayersWords) {
    const struct {
        int error;
        std::string text;
    } cases[] = {
        {0, ""},
        {ENOSPC, "ディスクがいっぱいです"},
        {EDQUOT, "ディスクがいっぱいです"},
        {EROFS, "読み取り専用のファイルです"},
        {kWriteRefusedFolder, "ゲームフォルダが安全に使えないため、書き込みません"},
        {kWriteForeignLink, "ほかのユーザーが作ったリンクには書き込みません"},
        {EACCES, std::strerror(EACCES)},
        {EIO, std::strerror(EIO)},
    };
    for (const auto& c : cases) EXPECT_EQ(write_error_text(c.error), c.text) << c.error;
}

// Only regular files are opened for reading, and a pipe is refused at once, not waited on.
TEST_F(PathsTest, OpenRegularFileRefusesWhatIsNotAPlainFile) {
    ASSERT_EQ(::mkfifo("pipe.jpg", 0644), 0);
    ASSERT_EQ(::symlink("peltorc.txt", "link.txt"), 0);
    struct Case { const char* name; bool opens; } cases[] = {
        {"PELTORC.TXT", true},    // through the resolver
        {"link.txt", true},       // a link to a plain file is that file
        {"pipe.jpg", false},      // would wait for a writer
        {"SKIN", false},          // a folder
        {"/dev/null", false},     // a device
        {"missing.txt", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FILE* f = open_regular_file(c.name);
        EXPECT_EQ(f != nullptr, c.opens);
        if (!f) continue;
        // A plain, blocking read of the whole content.
        EXPECT_EQ(::fcntl(::fileno(f), F_GETFL) & O_NONBLOCK, 0);
        char buf[8] = {};
        EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 1u);
        EXPECT_EQ(buf[0], 'x');
        std::fclose(f);
    }
}

TEST(MakeAbsolute, JoinsRelativePathsToTheStartFolder) {
    struct Case { const char* path; const char* base; const char* expected; } cases[] = {
        {"photo.jpg", "/home/a", "/home/a/photo.jpg"},
        {"photo.jpg", "/home/a/", "/home/a/photo.jpg"},
        {"./pics/p.bmp", "/x", "/x/pics/p.bmp"},
        {"pics\\p.bmp", "/x", "/x/pics/p.bmp"},
        {"/abs/p.bmp", "/x", "/abs/p.bmp"},
        {"../up.jpg", "/x/y", "/x/y/../up.jpg"},
    };
    for (const auto& c : cases) EXPECT_EQ(make_absolute(c.path, c.base), c.expected) << c.path;
}
