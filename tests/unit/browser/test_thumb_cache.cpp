// The desktop's thumbnail cache: names as the file managers make them, thumbnails written once
// and read back at the next opening, made again when the picture changed, never for the game's
// own folder; and the browser's thumbnails of the module's formats and of photos stored sideways.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <atomic>

#include "browser/md5.h"
#include "browser/thumb_cache.h"
#include "browser/thumbnail.h"
#include "browser_fixture.h"
#include "tests/unit/common/other_pictures.h"

using namespace picture_test;

namespace {

TEST(ThumbCacheNames, Md5AndFileUrisAsTheDesktopMakesThem) {
    // RFC 1321's own examples, and a message longer than one block.
    EXPECT_EQ(md5_hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5_hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5_hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(md5_hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
    // 55 and 56 bytes: the length fits the last block or needs one more.
    EXPECT_EQ(md5_hex(std::string(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
    EXPECT_EQ(md5_hex(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
    const struct {
        const char* path;
        const char* uri;
    } uris[] = {
        {"/home/a/Pictures/photo.jpg", "file:///home/a/Pictures/photo.jpg"},
        {"/tmp/a b#c%d?.png", "file:///tmp/a%20b%23c%25d%3F.png"},
        {"/x/(1)!~*'-_.:@&=+$,;", "file:///x/(1)!~*'-_.:@&=+$,%3B"},
        {"/写真/海.heic", "file:///%E5%86%99%E7%9C%9F/%E6%B5%B7.heic"},
        {"/a\\b[c]", "file:///a%5Cb%5Bc%5D"},
    };
    for (const auto& u : uris) EXPECT_EQ(file_uri(u.path), u.uri) << u.path;
}

TEST(ThumbCacheNames, FitKeepsSmallPicturesAndAveragesLargeOnes) {
    BitMap small(0, 100, 50, "test", __LINE__), out(0, 1, 1, "test", __LINE__);
    fill_pattern(small, 3);
    fit_cache_thumbnail(small, out);
    EXPECT_EQ(first_difference(small, out), "");
    // A 512 x 256 picture of 4 x 4 blocks, black and white pixels alternating: grey at 128 x 64.
    BitMap big(0, 512, 256, "test", __LINE__);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x) big.row(y)[x] = (x + y) % 2 ? 0xFFFFFF : 0;
    fit_cache_thumbnail(big, out);
    ASSERT_EQ(out.width(), 128);
    ASSERT_EQ(out.height(), 64);
    EXPECT_EQ(out.row(10)[10], 0x808080u);
    EXPECT_EQ(out.row(63)[127], 0x808080u);
}

// Counts the loads that reach the picture itself.
std::atomic<int> g_loads{0};

class ThumbCache : public BrowserFolder {
protected:
    void SetUp() override {
        BrowserFolder::SetUp();
        set_thumb_cache_folder(cache_.path() + "/thumbnails/normal");
        g_loads = 0;
    }
    void TearDown() override {
        set_thumb_cache_folder("");
        BrowserFolder::TearDown();
    }
    // The cache file of a picture of this test's folder.
    std::string cache_file(const std::string& name) const {
        return cache_.path() + "/thumbnails/normal/" + md5_hex(file_uri(folder() + name)) + ".png";
    }
    TempDir cache_;
};

// The loader below the cache: the picture read by the game's reader, counted.
bool picture_itself(const std::string& path, BitMap& out) {
    ++g_loads;
    std::string name = path;
    return out.load(name, "test", __LINE__) == 1;
}

TEST_F(ThumbCache, TheSecondOpeningReadsTheThumbnailWritten) {
    write_bmp("a.bmp", 400, 300, 1);
    BitMap first(0, 1, 1, "test", __LINE__), second(0, 1, 1, "test", __LINE__);
    ASSERT_TRUE(load_through_thumb_cache(folder() + "a.bmp", first, picture_itself));
    EXPECT_EQ(g_loads, 1);
    EXPECT_EQ(first.width(), 128);
    EXPECT_EQ(first.height(), 96);
    // The file: the player's alone, in folders that are the player's alone.
    struct stat st{};
    ASSERT_EQ(::stat(cache_file("a.bmp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((cache_.path() + "/thumbnails/normal").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((cache_.path() + "/thumbnails").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The next opening shows the same thumbnail without loading the picture.
    ASSERT_TRUE(load_through_thumb_cache(folder() + "a.bmp", second, picture_itself));
    EXPECT_EQ(g_loads, 1);
    EXPECT_EQ(first_difference(first, second), "");
}

TEST_F(ThumbCache, AChangedOrForeignOrDamagedThumbnailIsMadeAgain) {
    write_bmp("a.bmp", 400, 300, 1);
    BitMap thumb(0, 1, 1, "test", __LINE__);
    ASSERT_TRUE(load_through_thumb_cache(folder() + "a.bmp", thumb, picture_itself));
    // The picture changed: a newer modification time.
    write_bmp("a.bmp", 300, 400, 2);
    struct stat st{};
    ASSERT_EQ(::stat((folder() + "a.bmp").c_str(), &st), 0);
    const utimbuf later{st.st_atime, st.st_mtime + 10};
    ASSERT_EQ(::utime((folder() + "a.bmp").c_str(), &later), 0);
    ASSERT_TRUE(load_through_thumb_cache(folder() + "a.bmp", thumb, picture_itself));
    EXPECT_EQ(g_loads, 2);
    EXPECT_EQ(thumb.width(), 96);
    EXPECT_EQ(thumb.height(), 128);
    // A thumbnail that names another picture under this one's name is not this one's.
    ASSERT_TRUE(write_cached_thumbnail(cache_file("a.bmp"), file_uri("/elsewhere/a.bmp"), int64_t(later.modtime), thumb));
    ASSERT_TRUE(load_through_thumb_cache(folder() + "a.bmp", thumb, picture_itself));
    EXPECT_EQ(g_loads, 3);
    // A damaged file is made again too, and then read.
    write_bytes(cache_file("a.bmp"), "\x89PNG\r\n\x1a\n broken");
    ASSERT_TRUE(load_through_thumb_cache(folder() + "a.bmp", thumb, picture_itself));
    ASSERT_TRUE(load_through_thumb_cache(folder() + "a.bmp", thumb, picture_itself));
    EXPECT_EQ(g_loads, 4);
    // A picture that cannot be loaded has no thumbnail, and none is written.
    write_bytes((dir_ / "b.bmp").string(), "BM broken");
    EXPECT_FALSE(load_through_thumb_cache(folder() + "b.bmp", thumb, picture_itself));
    EXPECT_FALSE(std::filesystem::exists(cache_file("b.bmp")));
}

// A file manager's larger thumbnail is used, reduced, without loading the picture.
TEST_F(ThumbCache, AFileManagersLargeThumbnailIsUsed) {
    write_bmp("a.bmp", 400, 300, 1);
    struct stat st{};
    ASSERT_EQ(::stat((folder() + "a.bmp").c_str(), &st), 0);
    BitMap large(0, 256, 192, "test", __LINE__);
    large.pat_blt(0, 0, 256, 192, rgb(0, 160, 0), "test", __LINE__);
    const std::string uri = file_uri(folder() + "a.bmp");
    ASSERT_TRUE(std::filesystem::create_directories(cache_.path() + "/thumbnails/large"));
    // Written as a thumbnail of our own size would be, then moved where the larger ones lie.
    BitMap small(0, 1, 1, "test", __LINE__);
    fit_cache_thumbnail(large, small);
    const std::string in_large = cache_.path() + "/thumbnails/large/" + md5_hex(uri) + ".png";
    ASSERT_TRUE(write_cached_thumbnail(in_large, uri, int64_t(st.st_mtime), small));
    BitMap thumb(0, 1, 1, "test", __LINE__);
    ASSERT_TRUE(load_through_thumb_cache(folder() + "a.bmp", thumb, picture_itself));
    EXPECT_EQ(g_loads, 0);
    EXPECT_EQ(thumb.row(5)[5], 0x00A000u);
    EXPECT_TRUE(std::filesystem::exists(cache_file("a.bmp")));
}

// The game's own pictures look as they always did: no cache, read or written; nor without a
// cache folder at all.
TEST_F(ThumbCache, TheGameFolderAndNoCacheFolderLeaveTheCacheAlone) {
    write_bmp("a.bmp", 400, 300, 1);
    {
        InFolder here(tmp_.path());
        BitMap thumb(0, 1, 1, "test", __LINE__);
        for (const std::string& p : {std::string("a.bmp"), folder() + "a.bmp"}) {
            ASSERT_TRUE(load_through_thumb_cache(p, thumb, picture_itself));
            EXPECT_EQ(thumb.width(), 400);
        }
        EXPECT_EQ(g_loads, 2);
    }
    set_thumb_cache_folder("");
    BitMap thumb(0, 1, 1, "test", __LINE__);
    ASSERT_TRUE(load_through_thumb_cache(folder() + "a.bmp", thumb, picture_itself));
    EXPECT_EQ(thumb.width(), 400);
    EXPECT_FALSE(std::filesystem::exists(cache_.path() + "/thumbnails"));
}

// The first write of a run removes what a killed writer left behind, and only what is old
// enough. Thumbnail folders that others may write, or that another user owns, are neither read
// nor written: a planted thumbnail under the picture's name is not shown.
TEST_F(ThumbCache, FoldersOfOthersAreLeftAloneAndKilledWritesCleanedUp) {
    write_bmp("a.bmp", 400, 300, 1);
    struct stat st{};
    ASSERT_EQ(::stat((folder() + "a.bmp").c_str(), &st), 0);
    const std::string normal = cache_.path() + "/thumbnails/normal";
    ASSERT_TRUE(std::filesystem::create_directories(normal));
    // What a writer killed in an earlier run left: an old file goes at the first write, a fresh
    // one (another program's write in progress) stays.
    write_bytes(normal + "/.pelto-tmp-old", "half a thumbnail");
    write_bytes(normal + "/.pelto-tmp-new", "half a thumbnail");
    const utimbuf old_times{st.st_atime, ::time(nullptr) - 3600};
    ASSERT_EQ(::utime((normal + "/.pelto-tmp-old").c_str(), &old_times), 0);
    BitMap planted(0, 128, 96, "test", __LINE__);
    planted.pat_blt(0, 0, 128, 96, rgb(200, 0, 0), "test", __LINE__);
    ASSERT_TRUE(write_cached_thumbnail(cache_file("a.bmp"), file_uri(folder() + "a.bmp"), int64_t(st.st_mtime), planted));
    EXPECT_FALSE(std::filesystem::exists(normal + "/.pelto-tmp-old"));
    EXPECT_TRUE(std::filesystem::exists(normal + "/.pelto-tmp-new"));
    const struct {
        const char* folder;
        mode_t mode;
        uid_t owner;  // 0: the player's
    } cases[] = {
        {"/thumbnails/normal", 0777, 0},
        {"/thumbnails/normal", 0720, 0},
        {"/thumbnails", 0757, 0},
        {"/thumbnails/normal", 0700, 65534},
    };
    for (const auto& c : cases) {
        const std::string f = cache_.path() + c.folder;
        if (c.owner != 0 && ::geteuid() != 0) continue;  // only root can give a folder away
        ASSERT_EQ(::chmod(f.c_str(), c.mode), 0);
        if (c.owner != 0) ASSERT_EQ(::chown(f.c_str(), c.owner, c.owner), 0);
        g_loads = 0;
        BitMap thumb(0, 1, 1, "test", __LINE__);
        ASSERT_TRUE(load_through_thumb_cache(folder() + "a.bmp", thumb, picture_itself)) << c.folder << " " << c.mode;
        EXPECT_EQ(g_loads, 1) << c.folder << " " << c.mode;
        EXPECT_NE(thumb.row(5)[5], 0xC80000u) << c.folder << " " << c.mode;
        ASSERT_EQ(::chmod(f.c_str(), 0700), 0);
        ASSERT_EQ(::chown(f.c_str(), ::geteuid(), ::getegid()), 0);
    }
    // The player's folders again: the planted thumbnail is the cache's, and is read.
    g_loads = 0;
    BitMap thumb(0, 1, 1, "test", __LINE__);
    ASSERT_TRUE(load_through_thumb_cache(folder() + "a.bmp", thumb, picture_itself));
    EXPECT_EQ(g_loads, 0);
}

// The browser's own loading: the module's formats reduced to twice the thumbnail, and a photo
// stored sideways upright; the folder lists the new extensions.
TEST_F(BrowserFolder, ThumbnailsOfEveryFormatStandUpright) {
    const auto samples = other_pictures::quadrant_samples(400, 300, 3, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}});
    write_file(tmp_ / "p.PNG", other_pictures::save_picture(samples, ".png"));
    write_file(tmp_ / "p.gif", other_pictures::save_picture(samples, ".gif"));
    write_file(tmp_ / "p.tiff", other_pictures::save_picture(samples, ".tif"));
    write_file(tmp_ / "side.jpg", oriented(make_jpeg({400, 300, JCS_RGB}, quadrants(400, 300, 3, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}})), 6));
    touch("note.txt");
    touch("p.xcf");
    const std::vector<std::string> listed = list_pictures(tmp_.path());
    EXPECT_EQ(listed, (std::vector<std::string>{folder() + "p.PNG", folder() + "p.gif", folder() + "p.tiff", folder() + "side.jpg"}));
    BitMap pic(0, 1, 1, "test", __LINE__);
    for (const char* name : {"p.PNG", "p.gif", "p.tiff"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(load_thumbnail_picture(folder() + name, pic));
        EXPECT_EQ(pic.width(), 160);
        EXPECT_EQ(pic.height(), 120);
        EXPECT_GT(pic.row(5)[5] >> 16, 240u);
        EXPECT_LT(pic.row(5)[5] & 0xFFFF, 0x1010u);
    }
    ASSERT_TRUE(load_thumbnail_picture(folder() + "side.jpg", pic));
    EXPECT_LT(pic.width(), pic.height());
    // Blue (the stored bottom-left) is now at the top left.
    EXPECT_GT(pic.row(2)[2] & 0xFF, 200u);
    EXPECT_LT(pic.row(2)[2] >> 16, 60u);
    EXPECT_TRUE(host_.boxes.empty());
}

}  // namespace
