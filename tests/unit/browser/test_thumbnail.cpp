// Thumbnails: their place and size in the 80 x 80 cell, their pixels, BMP pictures read
// reduced for them, which names of a folder are pictures, and the folder listing with its order and
// its limit of 1000 pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

namespace {
constexpr COLORREF kQuadrant[4] = {rgb(200, 30, 30), rgb(30, 200, 30), rgb(30, 30, 200), rgb(200, 200, 20)};
// Four coloured quadrants: top left, top right, bottom left, bottom right. A picture one pixel
// high is all bottom, one pixel wide all right.
COLORREF quadrant_at(int x, int y, int w, int h) { return kQuadrant[(x >= w / 2 ? 1 : 0) + (y >= h / 2 ? 2 : 0)]; }
void fill_quadrants(BitMap& pic) {
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) pic.row(y)[x] = colorref_to_pixel(quadrant_at(x, y, pic.width(), pic.height()));
}
}  // namespace

// The thumbnail's pixels: the ground around the place, and the picture's four quadrants inside
// it, each at the quarter points of the place (a quarter of the way along a side of the place
// is a quarter of the way along the picture's side), for small pictures and for large ones that
// are halved first.
TEST(MakeThumbnail, GroundAroundThePictureAndEachQuadrantInItsPlace) {
    struct Case { int w, h; };
    const Case cases[] = {{1600, 1200}, {1499, 300}, {300, 1500}, {100, 300}, {2000, 1}, {1, 2000}, {40, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        BitMap pic(0, c.w, c.h, "test", __LINE__);
        fill_quadrants(pic);
        BitMap thumb(0, 80, 80, "test", __LINE__);
        make_thumbnail(pic, thumb);
        const ThumbPlace t = thumb_place(c.w, c.h);
        for (int qy : {1, 3})
            for (int qx : {1, 3}) {
                const int x = t.x + t.w * qx / 4, y = t.y + t.h * qy / 4;
                EXPECT_EQ(thumb.get_pixel(x, y), quadrant_at(c.w * qx / 4, c.h * qy / 4, c.w, c.h)) << qx << "," << qy;
            }
        // Outside the place only the ground; inside no ground (no quadrant is).
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                const bool inside = x >= t.x && x < t.x + t.w && y >= t.y && y < t.y + t.h;
                ASSERT_EQ(thumb.get_pixel(x, y) == kViewGround, !inside) << x << "," << y;
            }
    }
}

// A BMP's thumbnail is made from a picture read with only every k-th pixel of every k-th row:
// still at least twice the thumbnail's size, and the thumbnail differs from one made of the
// whole picture by little (a smooth picture) or not at all (a picture small enough to be read
// whole).
TEST_F(BrowserFolder, BmpThumbnailsFromReducedPicturesMatchThoseOfWholePictures) {
    // A step of the reduction (18 pixels for 3000 x 700) moves a channel by up to 255 * 18 / 700
    // (7) on the short side; a row or column read from the wrong place moves it far more.
    struct Case { int w, h, tolerance; };
    const Case cases[] = {{2400, 1800, 10}, {3000, 700, 10}, {500, 1700, 10}, {150, 110, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // A smooth picture: red grows to the right, green downwards, blue along the diagonal.
        BitMap pic(0, c.w, c.h, "test", __LINE__);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                pic.row(y)[x] = colorref_to_pixel(rgb(x * 255 / c.w, y * 255 / c.h, (x + y) * 255 / (c.w + c.h)));
        const std::string file = folder() + "smooth.bmp";
        ASSERT_TRUE(bmpsave(file, pic, 0, 0, 0, 0));
        BitMap reduced(0, 1, 1, "test", __LINE__);
        ASSERT_TRUE(load_thumbnail_picture(file, reduced));
        const ThumbPlace t = thumb_place(c.w, c.h);
        EXPECT_GE(reduced.width(), std::min(2 * t.w, c.w));
        EXPECT_GE(reduced.height(), std::min(2 * t.h, c.h));
        EXPECT_TRUE(reduced.width() < 4 * t.w || reduced.height() < 4 * t.h) << reduced.width() << "x" << reduced.height();
        BitMap from_reduced(0, 80, 80, "test", __LINE__), from_whole(0, 80, 80, "test", __LINE__);
        make_thumbnail(reduced, from_reduced);
        make_thumbnail(pic, from_whole);
        int worst = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                const COLORREF a = from_reduced.get_pixel(x, y), b = from_whole.get_pixel(x, y);
                worst = std::max({worst, std::abs(int(get_r(a)) - int(get_r(b))), std::abs(int(get_g(a)) - int(get_g(b))),
                                  std::abs(int(get_b(a)) - int(get_b(b)))});
            }
        EXPECT_LE(worst, c.tolerance);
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
