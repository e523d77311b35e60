// The guide picture: fitting, placement, the held piece's outline, the position map, what the
// window paints, and when the board opens, closes and repaints the guide window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "play/board.h"
#include "play/session.h"
#include "base/messages.h"
#include "presentation/guide.h"
#include "base/host.h"
#include "test_desk_util.h"

using desk_test::DeskGame;

namespace {

struct RecordingHost : Host {
    std::vector<std::string> texts;
    int message_box(WindowId, std::string_view t, std::string_view, unsigned) override {
        texts.emplace_back(t);
        return IDOK;
    }
};

// Records what the game asks of the guide window.
struct FakeGuideWindow : GuideWindow {
    bool open_now = false;
    int opens = 0, closes = 0, repaints = 0;
    void open() override { ++opens; open_now = true; }
    void close() override { if (open_now) ++closes; open_now = false; }
    bool is_open() const override { return open_now; }
    void repaint() override { ++repaints; }
};

class GuideTest : public DeskGame {
protected:
    void SetUp() override {
        DeskGame::SetUp();
        prev_ = set_host(&host_);
    }
    void TearDown() override {
        set_host(prev_);
        DeskGame::TearDown();
    }
    // A cut puzzle of 4 x 3 cells of 100 x 100 from a 400 x 300 picture, with the piece of group
    // `held` picked up (the top of the stacking order).
    void hold_group(int held) {
        s_.piece_num = 12;
        new_puzzle(400, 300);
        cut_all();
        Jig& j = *g_.jig;
        ASSERT_EQ(j.w_num, 4);
        ASSERT_EQ(j.h_num, 3);
        auto it = std::find_if(j.pg.begin(), j.pg.begin() + j.pmax, [&](const PieceEntry& e) { return e.pno == held; });
        ASSERT_NE(it, j.pg.begin() + j.pmax);
        std::rotate(it, it + 1, j.pg.begin() + j.pmax);
        g_.board.holding = 1;
    }
    RecordingHost host_;
    Host* prev_ = nullptr;
};

bool is(const BitMap& bm, int x, int y, COLORREF c) { return bm.get_pixel(x, y) == c; }

}  // namespace

// ---- fitting ---------------------------------------------------------------------------------

TEST(GuideFit, LongerSideTakesTheRequestedSize) {
    struct Case {
        const char* name;
        int pw, ph, rw, rh;
        int w, h;
    } cases[] = {
        {"landscape 640 x 480", 640, 480, 200, 200, 200, 150},
        {"portrait 300 x 600 (no 99 from rounding)", 300, 600, 200, 200, 100, 200},
        {"square takes the height", 300, 300, 50, 200, 200, 200},
        {"landscape resized to width 400", 640, 480, 400, 400, 400, 300},
        {"portrait resized to height 199", 300, 600, 199, 199, 99, 199},
        {"wide strip truncates to 0 rows", 2000, 1, 200, 200, 200, 0},
        {"nothing requested", 640, 480, 0, 0, 0, 0},
        {"no picture", 0, 0, 200, 200, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GuideFit f = guide_fit_size(c.pw, c.ph, c.rw, c.rh);
        EXPECT_EQ(f.width, c.w);
        EXPECT_EQ(f.height, c.h);
    }
}

TEST_F(GuideTest, OpensFittedAndRefitsOnResize) {
    picture_path_ = picture(640, 480);
    const std::string given = picture_path_;
    std::unique_ptr<Guide> gd = guide_create(g_, 1280, 1024);
    ASSERT_TRUE(gd);
    // Loading leaves the name it gets as it is; the session's path stays.
    EXPECT_EQ(picture_path_, given);
    EXPECT_EQ(gd->pw, 640);
    EXPECT_EQ(gd->ph, 480);
    EXPECT_EQ(gd->width, 200);
    EXPECT_EQ(gd->height, 150);
    EXPECT_EQ(gd->image->width(), 1280);
    EXPECT_EQ(gd->image->height(), 1024);
    // Columns and rows dropped, not blended: the fitted pixel is a picture pixel.
    EXPECT_EQ(gd->image->row(0)[199], gd->picture->row(0)[int(199 * 640 / 200)]);
    EXPECT_TRUE(is(*gd->image, 200, 0, kGuideFill));
    EXPECT_TRUE(is(*gd->image, 0, 150, kGuideFill));
    EXPECT_EQ(guide_client_size(*gd), (Size2{199, 149}));

    // A landscape window resized to a client of 400 x 100: fitted to the width; the rows below the
    // window's bottom are still the picture's.
    guide_resize(*gd, 400, 100);
    EXPECT_EQ(gd->width, 400);
    EXPECT_EQ(gd->height, 300);
    EXPECT_FALSE(is(*gd->image, 399, 299, kGuideFill));
    EXPECT_TRUE(is(*gd->image, 400, 0, kGuideFill));
    EXPECT_TRUE(is(*gd->image, 0, 300, kGuideFill));
    // Shrunk again: what the larger fitting left is filled over.
    guide_resize(*gd, 100, 400);
    EXPECT_EQ(gd->width, 100);
    EXPECT_TRUE(is(*gd->image, 399, 299, kGuideFill));
}

// The puzzle keeps the picture it read for the guide (image setting TRUE), scaled or not; the
// guide shows it exactly as the file holds it (pure white too, which the puzzle's own picture
// does not keep), and the next guide reads the file again.
TEST_F(GuideTest, GuideTakesThePicturePuzzleRead) {
    struct Case {
        const char* name;
        int32_t stretch_size, image;
        bool kept;
    } cases[] = {
        {"unscaled", 0, 1, true},
        {"scaled", 200, 1, true},
        {"no guide wanted", 0, 0, false},
    };
    BitMap file_pic(0, 64, 48, "test", __LINE__);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) file_pic.row(y)[x] = (x + y) % 5 == 0 ? 0xFFFFFFu : 0x102030u + uint32_t(x * 3 + y);
    const std::string file = dir_ + "/white.bmp";
    ASSERT_TRUE(bmpsave(file, file_pic, 0, 0, 0, 0));
    auto same_as_file = [&](const BitMap& b) {
        if (b.width() != 64 || b.height() != 48) return false;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                if ((b.row(y)[x] & 0xFFFFFFu) != file_pic.row(y)[x]) return false;
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_.piece_num = 4;
        s_.stretch_size = c.stretch_size;
        s_.guide_window = c.image;
        picture_path_ = file;
        std::string p = file;
        g_.jig = std::make_unique<Jig>(g_.jig_context(), p, 4321u);
        ASSERT_GT(g_.jig->pmax, 0);
        EXPECT_EQ(bool(g_.jig->loaded_picture), c.kept);
        std::unique_ptr<Guide> gd = guide_create(g_, 640, 480);
        ASSERT_TRUE(gd);
        EXPECT_TRUE(same_as_file(*gd->picture));
        EXPECT_FALSE(g_.jig->loaded_picture);
        std::unique_ptr<Guide> again = guide_create(g_, 640, 480);
        ASSERT_TRUE(again);
        EXPECT_TRUE(same_as_file(*again->picture));
    }
}

TEST_F(GuideTest, PortraitPictureRefitsToTheHeight) {
    picture_path_ = picture(300, 600);
    std::unique_ptr<Guide> gd = guide_create(g_, 1280, 1024);
    ASSERT_TRUE(gd);
    EXPECT_EQ(gd->width, 100);
    EXPECT_EQ(gd->height, 200);
    guide_resize(*gd, 500, 300);
    EXPECT_EQ(gd->width, 150);
    EXPECT_EQ(gd->height, 300);
}

TEST_F(GuideTest, PictureThatCannotBeLoadedGivesNoGuide) {
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing file", dir_ + "/missing.bmp"},
        {"not a picture", dir_ + "/notes.txt"},
        {"no path", ""},
    };
    {
        FILE* f = std::fopen((dir_ + "/notes.txt").c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs("hello\n", f);
        std::fclose(f);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        picture_path_ = c.path;
        EXPECT_FALSE(guide_create(g_, 1280, 1024));
    }
}

TEST(GuidePlace, BottomRightOnTheBoardsBottomRight) {
    const Rect board{10, 40, 810, 640};
    const Point p = guide_place(board, 201, 170);
    EXPECT_EQ(p.x + 201, 810);
    EXPECT_EQ(p.y + 170, 640);
}

// ---- outline -------------------------------------------------------------------------------

TEST(GuideOutlineLines, OnlyTheGroupsOuterEdgesScaledAndRounded) {
    Settings s;
    LineTable lt;
    line_const_init(lt, s);
    auto pi = std::make_unique<CellTable>();
    Rng rng;
    ASSERT_TRUE(line_init(lt, *pi, 300, 300, 3, 3, rng, 99u));
    // Group 0 holds cells 0, 1 and 3 (an L of three joined pieces).
    (*pi)[1].pno = 0;
    (*pi)[3].pno = 0;
    const double sx = 0.5, sy = 0.25;
    const std::vector<GuideLine> lines = guide_outline_lines(*pi, 3, 3, lt.n, 0, sx, sy);
    // (cell, side) with side 0 left, 1 top, 2 right, 3 bottom; cells row by row.
    const std::vector<std::pair<int, int>> want = {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}, {3, 0}, {3, 2}, {3, 3}};
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].cell, want[i].first);
        EXPECT_EQ(lines[i].side, want[i].second);
        ASSERT_EQ(lines[i].n, lt.n);
        const Cell& c = (*pi)[size_t(lines[i].cell)];
        const auto& src = lines[i].side == 0 ? c.left : lines[i].side == 1 ? c.top : lines[i].side == 2 ? c.right : c.bottom;
        for (int k = 0; k < lt.n; ++k) {
            // Halves go away from zero: 0.5 * 3 = 1.5 -> 2, 0.25 * 10 = 2.5 -> 3.
            EXPECT_EQ(lines[i].pts[size_t(k)].x, int(std::floor(src[size_t(k)].x * sx + 0.5)));
            EXPECT_EQ(lines[i].pts[size_t(k)].y, int(std::floor(src[size_t(k)].y * sy + 0.5)));
        }
    }
    // A single cell in the middle has all four sides; a group that no cell has, none.
    EXPECT_EQ(guide_outline_lines(*pi, 3, 3, lt.n, 4, 1.0, 1.0).size(), 4u);
    EXPECT_TRUE(guide_outline_lines(*pi, 3, 3, lt.n, 7777, 1.0, 1.0).size() == 0);
    // A grid that is not one of the table's sizes draws nothing.
    EXPECT_TRUE(guide_outline_lines(*pi, 40, 40, lt.n, 0, 1.0, 1.0).empty());
}

TEST_F(GuideTest, OutlineShownByGuideModeShiftAndHolding) {
    hold_group(0);
    struct Case {
        int guide, shift, holding;
        bool shown;
    } cases[] = {
        {0, 0, 1, false}, {0, 1, 1, false}, {1, 0, 1, true},  {1, 1, 1, true},
        {2, 0, 1, false}, {2, 1, 1, true},  {1, 0, 0, false}, {2, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "guide " << c.guide << " shift " << c.shift << " holding " << c.holding);
        s_.guide = c.guide;
        g_.keys.shift = c.shift;
        g_.board.holding = c.holding;
        EXPECT_EQ(guide_outline_shown(g_), c.shown);
    }
}

TEST_F(GuideTest, OutlineIsDrawnWhereTheHeldPieceBelongs) {
    hold_group(5);  // column 1, row 1: the cell (100, 100) - (200, 200) at scale 1
    const COLORREF red = rgb(255, 0, 0);
    g_.line_colour = red;
    BitMap target(0, 400, 300, "test", __LINE__);
    auto clear = [&] { target.pat_blt(0, 0, 400, 300, rgb(10, 10, 10), "test", __LINE__); };
    auto red_in = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += is(target, x, y, red);
        return n;
    };
    clear();
    target.set_pen(rgb(1, 2, 3), 1, "test", __LINE__);
    guide_outline(g_, target, 400, 300);
    // All of the outline lies around cell 5 (the tabs reach into the neighbours) and passes
    // its four corners.
    EXPECT_GT(red_in(50, 50, 250, 250), 400);
    EXPECT_EQ(red_in(0, 0, 399, 299), red_in(50, 50, 250, 250));
    for (Point c : {Point{100, 100}, Point{200, 100}, Point{100, 200}, Point{200, 200}})
        EXPECT_GT(red_in(c.x - 2, c.y - 2, c.x + 2, c.y + 2), 0) << c.x << "," << c.y;
    // The line shared with the right neighbour (x = 200) is drawn while the piece is alone.
    EXPECT_GT(red_in(170, 120, 230, 180), 0);
    // The pen is given back.
    EXPECT_EQ(target.pen_colour(), rgb(1, 2, 3));

    // Joined with its right neighbour: the line between them is no longer drawn, the group's
    // far edge is.
    g_.jig->pi[6].pno = 5;
    clear();
    guide_outline(g_, target, 400, 300);
    EXPECT_EQ(red_in(170, 120, 230, 180), 0);
    EXPECT_GT(red_in(260, 120, 340, 180), 0);

    // Scaled to half size: the outline moves to the cell's place in the smaller picture.
    clear();
    guide_outline(g_, target, 200, 150);
    EXPECT_EQ(red_in(0, 0, 399, 299), red_in(25, 25, 175, 125));
    EXPECT_GT(red_in(48, 48, 52, 52), 0);

    // Nothing is held: nothing is drawn.
    g_.board.holding = 0;
    clear();
    guide_outline(g_, target, 400, 300);
    EXPECT_EQ(red_in(0, 0, 399, 299), 0);
}

// ---- position map --------------------------------------------------------------------------

TEST_F(GuideTest, MapOfTenPixelsOrLessDrawsNothing) {
    hold_group(0);
    struct Case {
        int w, h;
        bool drawn;
    } cases[] = {{10, 100, false}, {100, 10, false}, {10, 10, false}, {1, 1, false}, {11, 11, true}, {200, 150, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        BitMap target(0, c.w, c.h, "test", __LINE__);
        target.pat_blt(0, 0, c.w, c.h, rgb(7, 7, 7), "test", __LINE__);
        EXPECT_EQ(guide_map(g_, target), c.drawn);
        if (!c.drawn) {
            EXPECT_TRUE(is(target, 0, 0, rgb(7, 7, 7)));
        }
        // What the window paints while F1 is held: the plain ground at least.
        g_.keys.f1 = 1;
        Guide none;
        guide_paint(g_, none, target);
        g_.keys.f1 = 0;
        EXPECT_FALSE(is(target, 0, 0, rgb(7, 7, 7)));
    }
}

TEST_F(GuideTest, MapFitsEveryPieceAndTheViewIntoTheWindow) {
    hold_group(0);
    // A view scrolled to the right and down, and one piece far off on the desk.
    g_.desk.view = Point{300, 200};
    g_.jig->pg[0].p->set_cen(2500, 1100);
    struct Case {
        int w, h;
    } cases[] = {{200, 150}, {400, 100}, {100, 400}, {11, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const GuideMapPlan plan = guide_map_plan(g_, c.w, c.h);
        ASSERT_TRUE(plan.drawn);
        ASSERT_EQ(plan.dots.size(), size_t(g_.jig->pmax));
        for (const Point& d : plan.dots) {
            EXPECT_GE(d.x, 0);
            EXPECT_GE(d.y, 0);
            EXPECT_LE(d.x + kMapDotSize, c.w);
            EXPECT_LE(d.y + kMapDotSize, c.h);
        }
        EXPECT_GE(plan.view.left, 0);
        EXPECT_LE(plan.view.right, c.w - kMapDotSize);
        EXPECT_LE(plan.view.bottom, c.h - kMapDotSize);
    }
    // Drawn: ground, blue dots, the green view.
    BitMap map(0, 200, 150, "test", __LINE__);
    ASSERT_TRUE(guide_map(g_, map));
    const GuideMapPlan plan = guide_map_plan(g_, 200, 150);
    for (const Point& d : plan.dots) EXPECT_TRUE(is(map, d.x + 5, d.y + 5, kMapDot));
    EXPECT_TRUE(is(map, plan.view.left, plan.view.top + 1, kMapView));
    EXPECT_TRUE(is(map, 199, 0, kMapGround));
    // The far piece sets the scale: its dot touches the map's bottom-right room.
    EXPECT_GE(plan.dots[0].x, 189);
    EXPECT_LE(plan.dots[0].x, 190);
}

TEST_F(GuideTest, PaintShowsPictureOutlineOrMap) {
    hold_group(0);
    picture_path_ = path_;
    std::unique_ptr<Guide> gd = guide_create(g_, 1280, 1024);
    ASSERT_TRUE(gd);
    ASSERT_EQ(gd->width, 200);
    BitMap out(0, 199, 149, "test", __LINE__);
    // Pixels that differ from the fitted picture, and whether all of them are the line colour.
    auto changed = [&](bool* all_line) {
        int n = 0;
        *all_line = true;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                if (out.row(y)[x] != gd->image->row(y)[x]) {
                    ++n;
                    *all_line &= is(out, x, y, g_.line_colour);
                }
        return n;
    };
    bool all_line = false;
    g_.line_colour = rgb(0, 255, 0);
    s_.guide = 0;
    guide_paint(g_, *gd, out);
    EXPECT_EQ(changed(&all_line), 0);
    s_.guide = 2;
    guide_paint(g_, *gd, out);
    EXPECT_EQ(changed(&all_line), 0);
    g_.keys.shift = 1;
    guide_paint(g_, *gd, out);
    EXPECT_GT(changed(&all_line), 100);
    EXPECT_TRUE(all_line);
    // Cell 0 of a 400 x 300 picture fitted to 200 x 150: its top border runs along row 0 up to
    // x = 50, and its left border down column 0 to y = 50.
    EXPECT_TRUE(is(out, 25, 0, g_.line_colour));
    EXPECT_TRUE(is(out, 0, 25, g_.line_colour));
    EXPECT_EQ(out.row(0)[150], gd->image->row(0)[150]);
    g_.keys.f1 = 1;
    guide_paint(g_, *gd, out);
    bool dot = false;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) dot |= is(out, x, y, kMapDot);
    EXPECT_TRUE(dot);
}

// ---- the board and the guide window ----------------------------------------------------------

TEST_F(GuideTest, BoardOpensClosesAndRepaintsTheGuideWindow) {
    FakeGuideWindow guide;
    g_.guide = &guide;
    s_.piece_num = 12;
    s_.collect_pictures = 0;
    s_.rotation = 236;
    picture_path_ = picture(400, 300);
    auto run_posted = [&] {
        win_.run_posted(g_);
    };
    struct Case {
        int image;
        int opens;
    } cases[] = {{0, 0}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        guide = FakeGuideWindow{};
        s_.guide_window = c.image;
        ASSERT_TRUE(start_new_puzzle(g_, g_.picture_path, false));
        EXPECT_EQ(guide.opens, 0);  // not while cutting
        run_posted();
        ASSERT_TRUE(g_.in_play());
        EXPECT_EQ(guide.opens, c.opens);
    }

    // Picking up, dragging without and with F1, putting down.
    Jig& j = *g_.jig;
    const Piece& top = *j.pg[size_t(j.pmax - 1)].p;
    const Point at{top.cen.x - g_.desk.view.x, top.cen.y - g_.desk.view.y};
    ASSERT_TRUE(top.hit(top.cen));
    board_button_down(g_, Button::left, PointerEvent{at, 1000, MK_LBUTTON});
    ASSERT_TRUE(g_.board.holding);
    EXPECT_EQ(guide.repaints, 1);
    board_mouse_move(g_, PointerEvent{Point{at.x + 5, at.y}, 1100, MK_LBUTTON});
    EXPECT_EQ(guide.repaints, 1);
    g_.keys.f1 = 1;
    board_mouse_move(g_, PointerEvent{Point{at.x + 10, at.y}, 1200, MK_LBUTTON});
    EXPECT_EQ(guide.repaints, 2);
    board_button_up(g_, Button::left, PointerEvent{Point{at.x + 10, at.y}, 1900, 0});
    EXPECT_EQ(guide.repaints, 3);
    // The desk dragged with the right button while F1 is held, from a point without a piece.
    Point empty{-1, -1};
    for (int y = 300; y < 590 && empty.x < 0; y += 7)
        for (int x = 400; x < 790 && empty.x < 0; x += 7) {
            bool hit = false;
            for (int i = 0; i < j.pmax; ++i) hit |= j.pg[size_t(i)].p->hit(g_.desk.to_desk(Point{x, y}));
            if (!hit) empty = Point{x, y};
        }
    ASSERT_GE(empty.x, 0);
    board_button_down(g_, Button::right, PointerEvent{empty, 3000, MK_RBUTTON});
    ASSERT_FALSE(g_.board.holding);
    board_mouse_move(g_, PointerEvent{Point{empty.x - 3, empty.y - 3}, 3100, MK_RBUTTON});
    EXPECT_EQ(guide.repaints, 4);
    board_button_up(g_, Button::right, PointerEvent{Point{empty.x - 3, empty.y - 3}, 3900, 0});

    // The guide window goes with the puzzle; a window the player closed is not repainted.
    destroy_puzzle(g_);
    EXPECT_FALSE(guide.is_open());
    EXPECT_EQ(guide.closes, 1);
    g_.repaint_guide();
    EXPECT_EQ(guide.repaints, 4);
    g_.guide = nullptr;
}
