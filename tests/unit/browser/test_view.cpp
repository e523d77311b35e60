// The browser strip: what it shows while thumbnails arrive, hovering, scrolling with its limits,
// picking, deleting (also while loading goes on) and the loading indicator.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "browser/thumbnail.h"
#include "browser/view.h"
#include "browser/view_buttons.h"
#include "base/messages.h"
#include "tests/unit/browser/browser_fixture.h"

namespace {
using namespace std::chrono_literals;
constexpr COLORREF kBlue = rgb(0, 0, 255), kRed = rgb(255, 0, 0);

class ViewTest : public BrowserFolder {
protected:
    // A folder of n pictures p00.bmp, p01.bmp, ... and a browser on it with every thumbnail taken.
    void open_with(int n) {
        for (int i = 0; i < n; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "p%02d.bmp", i);
            write_bmp(name, 40, 30, uint32_t(i));
        }
        view_ = std::make_unique<View>(win_, folder(), "選択");
        view_->create();
        take_all();
    }
    void take_all() {
        for (int i = 0; i < 20000 && view_->loading(); ++i) {
            view_->load_tick();
            std::this_thread::sleep_for(1ms);
        }
        view_->load_tick();
        ASSERT_FALSE(view_->loading());
    }
    std::string path(int i) const {
        char name[16];
        std::snprintf(name, sizeof name, "p%02d.bmp", i);
        return folder() + name;
    }
    // The frame colour of slot k (1..5), read at its top edge.
    COLORREF frame(int slot) const { return view_->image().get_pixel((slot - 1) * 80 + 40, 0); }
    // Which picture slot k shows: the seed in its centre pixel's blue bits.
    int shown(int slot) const {
        const COLORREF c = view_->image().get_pixel((slot - 1) * 80 + 40, 40);
        if (c == kViewGround) return -1;
        // fill_pattern's blue is x ^ y ^ seed; the centre pixel of the thumbnail of a 40 x 30
        // picture is the picture's pixel (20, 15).
        return int(get_b(c) ^ 20 ^ 15);
    }

    FakeViewWindow win_;
    std::unique_ptr<View> view_;
};
}  // namespace

TEST_F(ViewTest, ThreePicturesFillThreeSlotsAndNothingScrolls) {
    open_with(3);
    EXPECT_EQ(view_->last_index(), 2);
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(shown(s), s - 1);
        EXPECT_EQ(frame(s), kBlue);
    }
    EXPECT_EQ(shown(4), -1);
    EXPECT_EQ(shown(5), -1);
    view_->mouse_move({4 * 80 - 40, 40});  // slot 4: nothing to highlight
    EXPECT_EQ(view_->hover(), 0);
    view_->button_down({300, 90});
    view_->button_up({300, 90});
    EXPECT_EQ(view_->first(), 0);
    EXPECT_EQ(shown(1), 0);
    // The arrows are drawn.
    EXPECT_NE(view_->image().get_pixel(174 + 11, 83 + 8), kViewGround);
    EXPECT_NE(view_->image().get_pixel(204 + 11, 83 + 8), kViewGround);
}

// Every thumbnail that is ready comes in on one tick of the hand-over timer, not one a tick.
TEST_F(ViewTest, OneTickTakesEveryReadyThumbnail) {
    for (int i = 0; i < 4; ++i) write_bmp("p0" + std::to_string(i) + ".bmp", 40, 30, uint32_t(i));
    // The fourth picture is held: once its load has begun, the first three are all ready.
    std::atomic<bool> fourth_begun{false};
    view_ = std::make_unique<View>(win_, folder(), "選択", [&](const std::string& p, BitMap& out, const std::atomic<bool>& cancel) {
        if (p == path(3)) {
            fourth_begun = true;
            while (!cancel) std::this_thread::sleep_for(1ms);
            return false;
        }
        return load_thumbnail_picture(p, out);
    });
    view_->create();
    for (int i = 0; i < 10000 && !fourth_begun; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(fourth_begun);
    view_->timer(IDT_VIEW_LOAD);
    EXPECT_EQ(view_->last_index(), 2);
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(shown(s), s - 1);
}

TEST_F(ViewTest, TwelvePicturesScrollRightSevenTimesAtMostAndBack) {
    open_with(12);
    // With more than six, a new arrival no longer redraws: the first five show.
    for (int s = 1; s <= 5; ++s) EXPECT_EQ(shown(s), s - 1);
    for (int i = 0; i < 8; ++i) {
        view_->button_down({300, 90});
        view_->button_up({300, 90});
    }
    EXPECT_EQ(view_->first(), 7);
    for (int s = 1; s <= 5; ++s) EXPECT_EQ(shown(s), 6 + s);
    for (int i = 0; i < 9; ++i) {
        view_->button_down({100, 90});
        view_->button_up({100, 90});
    }
    EXPECT_EQ(view_->first(), 0);
    EXPECT_EQ(shown(1), 0);
}

TEST_F(ViewTest, HoldingAnArrowScrollsOnEveryTick) {
    open_with(12);
    view_->button_down({210, 95});
    EXPECT_EQ(win_.timers.back(), int(IDT_VIEW_SCROLL));
    EXPECT_EQ(view_->first(), 1);
    view_->timer(IDT_VIEW_SCROLL);
    view_->timer(IDT_VIEW_SCROLL);
    EXPECT_EQ(view_->first(), 3);
    view_->button_up({210, 95});
    EXPECT_EQ(win_.killed.back(), int(IDT_VIEW_SCROLL));
    view_->timer(IDT_VIEW_SCROLL);  // a tick already on its way scrolls no more
    EXPECT_EQ(view_->first(), 3);
    // A press on the strip at y = 80 starts the timer but scrolls nothing.
    view_->button_down({300, 80});
    view_->timer(IDT_VIEW_SCROLL);
    view_->button_up({300, 80});
    EXPECT_EQ(view_->first(), 3);
}

TEST_F(ViewTest, HoverCodesAndTheirHighlights) {
    open_with(12);
    struct Case { Point p; int code; };
    const Case cases[] = {
        {{10, 10}, 1}, {{399, 79}, 5}, {{160, 40}, 3}, {{0, 80}, kHoverLeft}, {{199, 102}, kHoverLeft},
        {{200, 80}, kHoverRight}, {{399, 102}, kHoverRight}, {{400, 40}, 0}, {{-1, 40}, 0},
    };
    for (const Case& c : cases) {
        view_->mouse_move(c.p);
        EXPECT_EQ(view_->hover(), c.code) << c.p.x << "," << c.p.y;
    }
    view_->mouse_move({100, 40});
    EXPECT_EQ(frame(2), kRed);
    EXPECT_EQ(frame(1), kBlue);
    view_->mouse_move({10, 40});
    EXPECT_EQ(frame(2), kBlue);
    EXPECT_EQ(frame(1), kRed);
    // The arrow shows its highlighted picture.
    view_->mouse_move({190, 90});
    const BitMap& lit = view_button(VIEW_LEFT_ON);
    EXPECT_EQ(view_->image().get_pixel(174 + 11, 83 + 8), lit.get_pixel(11, 8));
    EXPECT_EQ(frame(1), kBlue);
    const int before = win_.invalidates;
    view_->mouse_move({191, 91});  // the same code: no repaint
    EXPECT_EQ(win_.invalidates, before);
    view_->mouse_out();
    EXPECT_EQ(view_->hover(), 0);
    EXPECT_EQ(view_->image().get_pixel(174 + 11, 83 + 8), view_button(VIEW_LEFT).get_pixel(11, 8));
}

TEST_F(ViewTest, ALeftClickPicksTheThumbnailUnderIt) {
    open_with(12);
    view_->button_down({300, 90});  // first = 1
    view_->button_up({300, 90});
    struct Case { Point p; int picked; };  // -1: nothing
    const Case cases[] = {
        {{0, 40}, -1},      // x = 0 is no pick
        {{100, 80}, -1},    // the strip
        {{100, -5}, -1},    // released above the window
        {{400, 40}, -1},
        {{1, 40}, 1},
        {{399, 79}, 5},
        {{170, 10}, 3},
    };
    for (const Case& c : cases) {
        const int ends = win_.view_ends;
        view_->button_down(c.p);
        view_->button_up(c.p);
        if (c.picked < 0) {
            EXPECT_EQ(win_.view_ends, ends) << c.p.x << "," << c.p.y;
        } else {
            EXPECT_EQ(win_.view_ends, ends + 1) << c.p.x << "," << c.p.y;
            EXPECT_EQ(view_->chosen(), path(c.picked));
            EXPECT_EQ(view_->hover(), 0);
        }
    }
}

TEST_F(ViewTest, ARightClickOffersDeleteAndDeleteRemovesFileAndThumbnail) {
    open_with(7);
    view_->right_button_up({500, 40});  // outside
    view_->right_button_up({100, 90});  // the strip
    EXPECT_TRUE(win_.menus.empty());
    view_->right_button_up({100, 40});
    ASSERT_EQ(win_.menus.size(), 1u);
    view_->command(IDM_VIEW_DELETE);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "p01.bmp"));
    EXPECT_EQ(view_->last_index(), 5);
    EXPECT_EQ(view_->paths()[1], path(2));
    for (int s = 1; s <= 5; ++s) EXPECT_EQ(shown(s), s == 1 ? 0 : s);
    // A file that cannot be deleted (gone already) leaves the strip all the same.
    std::filesystem::remove(dir_ / "p00.bmp");
    view_->right_button_up({10, 40});
    view_->command(IDM_VIEW_DELETE);
    EXPECT_EQ(view_->last_index(), 4);
    EXPECT_EQ(shown(1), 2);
    // Deleting at the end of a scrolled strip leaves an empty slot.
    view_->button_down({300, 90});
    view_->button_up({300, 90});
    EXPECT_EQ(view_->first(), 0);  // 5 thumbnails: nothing to scroll
    view_->right_button_up({399, 40});
    view_->command(IDM_VIEW_DELETE);
    EXPECT_EQ(shown(5), -1);
    EXPECT_EQ(view_->paths().back(), path(5));
}

TEST_F(ViewTest, DeletingTheLastThumbnailWhileLoadingGoesOnKeepsLaterOnesInOrder) {
    for (int i = 0; i < 6; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%02d.bmp", i);
        write_bmp(name, 40, 30, uint32_t(i));
    }
    // The third picture is held until the deletion is done, so exactly two thumbnails are in.
    std::atomic<bool> release{false};
    view_ = std::make_unique<View>(win_, folder(), "選択", [&](const std::string& p, BitMap& out, const std::atomic<bool>& cancel) {
        while (p == path(2) && !release && !cancel) std::this_thread::sleep_for(1ms);
        return load_thumbnail_picture(p, out);
    });
    view_->create();
    // Take two thumbnails, delete the second (the last loaded) while the loader makes the third.
    while (view_->last_index() < 1) {
        view_->load_tick();
        std::this_thread::sleep_for(1ms);
    }
    view_->right_button_up({100, 40});
    view_->command(IDM_VIEW_DELETE);
    EXPECT_EQ(view_->last_index(), 0);
    release = true;
    take_all();
    EXPECT_EQ(view_->paths(), (std::vector<std::string>{path(0), path(2), path(3), path(4), path(5)}));
    for (int s = 1; s <= 5; ++s) EXPECT_EQ(shown(s), s == 1 ? 0 : s);
    // A pick after the deletion names the picture shown.
    view_->button_down({170, 40});
    view_->button_up({170, 40});
    EXPECT_EQ(view_->chosen(), path(3));
}

TEST_F(ViewTest, TheIndicatorBlinksWhileLoadingThenShowsTheEndForFiveTicks) {
    open_with(0);  // an empty folder: finished at once
    view_ = nullptr;
    // A loader that is held in its first picture keeps "loading" as long as the test wants.
    write_bmp("a.bmp", 10, 10);
    std::atomic<bool> release{false};
    view_ = std::make_unique<View>(win_, folder(), "選択", [&](const std::string& p, BitMap& out, const std::atomic<bool>& cancel) {
        while (!release && !cancel) std::this_thread::sleep_for(1ms);
        return load_thumbnail_picture(p, out);
    });
    view_->create();
    auto indicator = [&] {
        for (int y = 83; y < 98; ++y)
            for (int x = 350; x < 390; ++x)
                if (view_->image().get_pixel(x, y) != kViewGround) return true;
        return false;
    };
    std::vector<bool> seen;
    for (int i = 0; i < 4; ++i) {
        view_->timer(IDT_VIEW_INTRO);
        seen.push_back(indicator());
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
    release = true;
    take_all();
    seen.clear();
    win_.killed.clear();
    for (int i = 0; i < 7; ++i) {
        view_->timer(IDT_VIEW_INTRO);
        seen.push_back(indicator());
    }
    // The counter was 0: 終了 for five ticks (counter 0..4), then blank, then the timer stops.
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true, true, true, false, false}));
    EXPECT_EQ(win_.killed, std::vector<int>{int(IDT_VIEW_INTRO)});
}

TEST_F(ViewTest, AnEmptyFolderShowsWhereToPutPicturesAndFinishes) {
    open_with(0);
    EXPECT_EQ(view_->last_index(), -1);
    EXPECT_EQ(view_->empty_hint(), "画像がありません。" + tmp_.path() + " フォルダに写真を入れてください。");
    view_->button_up({40, 40});
    EXPECT_EQ(win_.view_ends, 0);
    view_->right_button_up({40, 40});
    EXPECT_TRUE(win_.menus.empty());
}

// Names the old stored form made ambiguous: a backslash inside a name (with a subfolder that the
// backslash would name), twins that differ only in the extension's case, a name that is not
// UTF-8. Each thumbnail shows its own file, a pick names that file, the pointer shows its name
// readably, and 削除 deletes that file and no other.
TEST_F(ViewTest, EveryEntryShowsPicksAndDeletesItsOwnFile) {
    struct File { std::string name; uint32_t seed; };
    struct Case {
        const char* what;
        std::vector<File> files;              // in the folder; "sub/name" in a subfolder
        std::vector<std::string> listed;      // the strip, in order
        std::vector<std::string> readable;    // the names the pointer shows
    };
    const Case cases[] = {
        {"backslash", {{"x\\y.bmp", 1}, {"x/y.bmp", 2}}, {"x\\y.bmp"}, {"x\\y.bmp"}},
        {"case twins", {{"t.bmp", 1}, {"t.BMP", 2}}, {"t.BMP", "t.bmp"}, {"t.BMP", "t.bmp"}},
        {"not UTF-8", {{"bad\xFF\xFE.bmp", 3}, {"山.bmp", 4}}, {"bad\xFF\xFE.bmp", "山.bmp"}, {"bad\\xFF\\xFE.bmp", "山.bmp"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string sub = "case" + std::to_string(n++);
        std::filesystem::create_directories(dir_ / sub / "x");
        std::map<std::string, uint32_t> seed;
        for (const File& f : c.files) {
            // Written under a plain name and renamed: the writer takes a backslash for a separator.
            write_bmp(sub + "/new.bmp", 40, 30, f.seed);
            std::filesystem::rename(dir_ / sub / "new.bmp", dir_ / sub / f.name);
            seed[f.name] = f.seed;
        }
        const std::string here = folder() + sub + "/";
        view_ = std::make_unique<View>(win_, here, "選択");
        view_->create();
        take_all();
        std::vector<std::string> want;
        for (const std::string& name : c.listed) want.push_back(here + name);
        ASSERT_EQ(view_->paths(), want);
        for (size_t k = 0; k < c.listed.size(); ++k) {
            const int slot = int(k) + 1, x = int(k) * 80 + 40;
            EXPECT_EQ(shown(slot), int(seed[c.listed[k]])) << c.listed[k];
            view_->mouse_move({x, 40});
            EXPECT_EQ(view_->hover_name(), c.readable[k]);
            view_->button_down({x, 40});
            view_->button_up({x, 40});
            EXPECT_EQ(view_->chosen(), want[k]);
        }
        view_->right_button_up({40, 40});
        view_->command(IDM_VIEW_DELETE);
        for (const File& f : c.files)
            EXPECT_EQ(std::filesystem::exists(dir_ / sub / f.name), f.name != c.listed[0]) << f.name;
        view_ = nullptr;
    }
}

TEST(ViewButtons, SixPicturesOfTheirSizesWithInkAndSeeThroughGround) {
    struct Case { int id, w, h; };
    const Case cases[] = {{VIEW_LEFT, 22, 17}, {VIEW_LEFT_ON, 22, 17}, {VIEW_RIGHT, 22, 17},
                          {VIEW_RIGHT_ON, 22, 17}, {VIEW_LOADING, 40, 15}, {VIEW_DONE, 32, 15}};
    for (const Case& c : cases) {
        const BitMap& b = view_button(c.id);
        EXPECT_EQ(b.width(), c.w) << c.id;
        EXPECT_EQ(b.height(), c.h) << c.id;
        int see_through = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) see_through += b.get_pixel(x, y) == rgb(255, 255, 255);
        EXPECT_GT(see_through, 0) << c.id;
        EXPECT_LT(see_through, c.w * c.h / 2 + 200) << c.id;
    }
    // The highlighted arrows differ from the normal ones, and the two arrows point apart.
    EXPECT_NE(view_button(VIEW_LEFT).get_pixel(11, 8), view_button(VIEW_LEFT_ON).get_pixel(11, 8));
    EXPECT_NE(view_button(VIEW_LEFT).get_pixel(6, 8), view_button(VIEW_RIGHT).get_pixel(6, 8));
    // Drawn over the ground, white stays the ground's.
    BitMap ground(0, 30, 20, "test", __LINE__);
    ground.pat_blt(0, 0, 30, 20, kViewGround, "test", __LINE__);
    draw_see_through(ground, 2, 1, view_button(VIEW_LEFT));
    EXPECT_EQ(ground.get_pixel(2, 1), kViewGround);  // the button's rounded corner
    EXPECT_EQ(ground.get_pixel(2 + 11, 1 + 8), view_button(VIEW_LEFT).get_pixel(11, 8));
}
