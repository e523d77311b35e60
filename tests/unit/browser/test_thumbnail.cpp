// Thumbnails: their place and size in the 80 x 80 cell, the two-step reduction of large
// pictures, which names of a folder are pictures, and the folder listing with its order and
// its limit of 1000 pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "browser/thumbnail.h"
#include "tests/unit/browser/browser_fixture.h"

TEST(ThumbPlace, LongerSideFillsTheCellAndTheOtherKeepsTheProportionCentred) {
    struct Case { int w, h; ThumbPlace want; };
    const Case cases[] = {
        {1600, 1200, {0, 10, 80, 60}},  // landscape
        {100, 300, {27, 0, 26, 80}},    // portrait
        {2000, 1, {0, 39, 80, 1}},      // a line: the height 0 becomes 1, placed after that
        {1, 2000, {39, 0, 1, 80}},
        {80, 80, {0, 0, 80, 80}},       // square counts as portrait
        {40, 40, {0, 0, 80, 80}},       // small pictures grow
        {81, 80, {0, 0, 80, 79}},
        {4000, 3000, {0, 10, 80, 60}},
        {100000, 99999, {0, 0, 80, 79}},  // no overflow on large sides
    };
    for (const Case& c : cases) EXPECT_EQ(thumb_place(c.w, c.h), c.want) << c.w << "x" << c.h;
}

// The thumbnail's pixels: the ground around the place, the picture stretched into it, and for
// large pictures exactly the two-step reduction (half size first).
TEST(MakeThumbnail, GroundAroundThePictureAndLargePicturesHalvedFirst) {
    struct Case { int w, h; bool halved; };
    const Case cases[] = {{1600, 1200, true}, {1499, 300, false}, {300, 1500, true}, {100, 300, false}, {2000, 1, true}};
    for (const Case& c : cases) {
        BitMap pic(0, c.w, c.h, "test", __LINE__);
        fill_pattern(pic);
        BitMap thumb(0, 80, 80, "test", __LINE__);
        make_thumbnail(pic, thumb);
        const ThumbPlace t = thumb_place(c.w, c.h);
        // The oracle: the same stretches done by hand.
        BitMap want(0, 80, 80, "test", __LINE__);
        want.pat_blt(0, 0, 80, 80, kViewGround, "test", __LINE__);
        if (c.halved) {
            BitMap half(0, std::max(c.w / 2, 1), std::max(c.h / 2, 1), "test", __LINE__);
            half.stretch_blt(0, 0, half.width(), half.height(), pic, 0, 0, c.w, c.h, SRCCOPY, "test", __LINE__);
            want.stretch_blt(t.x, t.y, t.w, t.h, half, 0, 0, half.width(), half.height(), SRCCOPY, "test", __LINE__);
        } else {
            want.stretch_blt(t.x, t.y, t.w, t.h, pic, 0, 0, c.w, c.h, SRCCOPY, "test", __LINE__);
        }
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(first_difference(thumb, want), "");
        // Outside the place only the ground; inside no ground (the pattern never is).
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                const bool inside = x >= t.x && x < t.x + t.w && y >= t.y && y < t.y + t.h;
                ASSERT_EQ(thumb.get_pixel(x, y) == kViewGround, !inside) << x << "," << y;
            }
    }
}

TEST(IsPictureName, ExtensionsInAnyCaseAndTheNameUnchanged) {
    struct Case { std::string name; bool ok; };
    const Case cases[] = {
        {"a.bmp", true},
        {"x.Jpeg", true},
        {"photo.jpg", true},
        {"山の湖.jpg", true},
        {"PIC.JPG", true},
        {"abcd", false},
        {"photo.jpe", false},
        {"archive.bmp.txt", false},
        {".bmp", false},  // the first character is never the dot looked for
        {"a.BMPX", false},
        {"a..jpeg", true},
        {"x\\y.jpg", true},
        {"bad\xFF\xFE.jpg", true},
    };
    for (const Case& c : cases) EXPECT_EQ(is_picture_name(c.name), c.ok) << c.name;
}

TEST_F(BrowserFolder, ListingKeepsPicturesOnlyWithTheirNamesAsTheyAreAndSorted) {
    for (const char* n : {"b.bmp", "a.jpg", "abcd", "x.Jpeg", "photo.jpe", "archive.bmp.txt", "B.BMP", "山.bmp", "z.JPEG"})
        touch(n);
    std::filesystem::create_directory(dir_ / "sub.bmp");  // folders are not told apart
    const std::vector<std::string> got = list_pictures(folder());
    const std::vector<std::string> want = {folder() + "B.BMP", folder() + "a.jpg", folder() + "b.bmp",
                                           folder() + "sub.bmp", folder() + "x.Jpeg", folder() + "z.JPEG",
                                           folder() + "山.bmp"};
    EXPECT_EQ(got, want);
    EXPECT_TRUE(host_.boxes.empty());
    // The folder as the settings name it (backslashes, another letter case) lists the same files
    // under the folder's real name.
    std::filesystem::create_directory(dir_ / "Data");
    touch("Data/p.bmp");
    EXPECT_EQ(list_pictures(folder() + "data\\"), std::vector<std::string>{folder() + "Data/p.bmp"});
}

TEST_F(BrowserFolder, AMissingFolderListsNothing) {
    EXPECT_TRUE(list_pictures(folder() + "missing\\").empty());
    EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(BrowserFolder, MoreThanAThousandPicturesKeepTheFirstThousandAndTellOnce) {
    for (int i = 0; i < 1005; ++i) touch("p" + std::to_string(i) + ".bmp");
    const std::vector<std::string> got = list_pictures(folder());
    EXPECT_EQ(got.size(), 1000u);
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), picture_order));
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].text, "1000個以上のファイルは無視します。");
    EXPECT_EQ(host_.boxes[0].caption, "pelto");
}

TEST(PictureOrder, CodePointOrderInTheCLocaleAndATotalOrder) {
    // The tests run in the C or C.UTF-8 collation: bytes, that is code points.
    std::vector<std::string> names = {"港町.BMP", "b.BMP", "フラクタル.JPG", "A.BMP", "山の湖.JPG", "a.BMP", "花畑.BMP"};
    std::sort(names.begin(), names.end(), picture_order);
    const std::vector<std::string> want = {"A.BMP", "a.BMP", "b.BMP", "フラクタル.JPG", "山の湖.JPG", "港町.BMP", "花畑.BMP"};
    EXPECT_EQ(names, want);
    EXPECT_FALSE(picture_order("a", "a"));
}

TEST_F(BrowserFolder, ThumbnailPicturesLoadQuietlyAndLargeJpegsReduced) {
    write_bmp("good.BMP", 300, 200);
    write_jpeg("big.JPG", 4000, 3000);
    touch("broken.JPG");
    write_bytes((dir_ / "broken.BMP").string(), "BM not a bitmap");
    BitMap pic(0, 1, 1, "test", __LINE__);
    ASSERT_TRUE(load_thumbnail_picture(folder() + "good.BMP", pic));
    EXPECT_EQ(pic.width(), 300);
    ASSERT_TRUE(load_thumbnail_picture(folder() + "big.JPG", pic));
    // 1/8 of 4000 x 3000 is still more than twice the thumbnail (160 x 120).
    EXPECT_EQ(pic.width(), 500);
    EXPECT_EQ(pic.height(), 375);
    EXPECT_FALSE(load_thumbnail_picture(folder() + "broken.JPG", pic));
    EXPECT_FALSE(load_thumbnail_picture(folder() + "broken.BMP", pic));
    EXPECT_FALSE(load_thumbnail_picture(folder() + "missing.BMP", pic));
    EXPECT_TRUE(host_.boxes.empty());
}
