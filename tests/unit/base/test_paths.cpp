// The path resolver: backslashes, case-insensitive fallback per component, creation names,
// and the atomic writer.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/paths.h"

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
