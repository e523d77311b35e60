// The board at a zoom: the pointer picks, drags, joins, bands and scrolls by the desk points it
// shows, in both renderers, and the keys change the zoom around the window's centre.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "fake_board_window.h"
#include "graphics/bitmap.h"
#include "play/board.h"
#include "play/joining.h"
#include "play/keys.h"
#include "play/session.h"
#include "presentation/desk.h"
#include "presentation/guide.h"
#include "tests/unit/common/temp_dir.h"
#include "base/host.h"

namespace fs = std::filesystem;

namespace {

struct QuietHost : Host {
    int message_box(WindowId, std::string_view, std::string_view, unsigned) override { return IDOK; }
};

// A 20-piece game of a 400 x 300 picture on a 3200 x 2400 desk, seen through an 800 x 600
// board at the given zoom; pieces neither turned nor flipped, so that neighbours join as cut.
class BoardZoom : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pelto-zoom-XXXXXX";
        dir_ = mkdtemp(tmpl);
        folder_ = std::make_unique<InFolder>(dir_);
        picture_ = dir_ + "/pic.bmp";
        BitMap pic(0, 400, 300, "test", __LINE__);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) pic.row(y)[x] = uint32_t((x * 5) & 0xFF) << 16 | uint32_t((y * 3) & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF);
        ASSERT_TRUE(bmpsave(picture_, pic, 0, 0, 0, 0));
        prev_ = set_host(&host_);
    }
    void TearDown() override {
        if (g_) register_emergency_save(nullptr);
        set_host(prev_);
        folder_.reset();
        fs::remove_all(dir_);
    }

    Game& start(int zoom, int presenter = GetParam(), int shown = 0) {
        s_.piece_num = 20;
        s_.stretch_size = 0;
        s_.collect_pictures = 0;
        s_.autosave = 0;
        s_.desk_w = 3200;
        s_.desk_h = 2400;
        s_.back_type = 243;
        s_.rotation = 235;  // no turning
        s_.flip = 0;
        s_.use_presenter = presenter;
        s_.zoom = zoom;
        path_ = picture_;
        g_ = std::make_unique<Game>(s_, path_);
        g_->seed = 7;
        g_->win = &win_;
        board_create(*g_, 3200, 2400);
        win_.run_posted(*g_);
        EXPECT_TRUE(g_->in_play());
        EXPECT_EQ(g_->desk.zoom.percent, shown ? shown : zoom);
        EXPECT_EQ(g_->settings.zoom, shown ? shown : zoom);
        return *g_;
    }

    // Whether desk point d is the top piece's picture (not see-through) at entry i.
    bool shows(int i, Point d) {
        Jig& j = *g_->jig;
        if (!renderer(*g_).piece_hit(*g_, j.pg[size_t(i)], d)) return false;
        for (int k = i + 1; k < j.pmax; ++k)
            if (j.pg[size_t(k)].p->R.left <= d.x && d.x < j.pg[size_t(k)].p->R.right &&
                j.pg[size_t(k)].p->R.top <= d.y && d.y < j.pg[size_t(k)].p->R.bottom)
                return false;
        return true;
    }
    // A client point inside the board whose desk point is entry i's picture (see_through false)
    // or see-through within its rectangle (true), with no other piece's rectangle over it.
    std::optional<Point> point_on(int i, bool see_through) {
        const Rect r = g_->jig->pg[size_t(i)].p->R;
        const Rect c = g_->desk.to_client(r);
        for (int y = std::max(c.top, 1); y < std::min(c.bottom, 599); ++y)
            for (int x = std::max(c.left, 1); x < std::min(c.right, 799); ++x) {
                const Point d = g_->desk.to_desk(Point{x, y});
                if (d.x <= r.left || d.x >= r.right - 1 || d.y <= r.top || d.y >= r.bottom - 1) continue;
                Jig& j = *g_->jig;
                bool hit = renderer(*g_).piece_hit(*g_, j.pg[size_t(i)], d), alone = true;
                for (int k = 0; k < j.pmax; ++k) {
                    const Rect o = j.pg[size_t(k)].p->R;
                    if (k != i && o.left <= d.x && d.x < o.right && o.top <= d.y && d.y < o.bottom) alone = false;
                }
                if (alone && hit != see_through) return Point{x, y};
            }
        return std::nullopt;
    }
    int entry_of(int pno) {
        for (int i = 0; i < g_->jig->pmax; ++i)
            if (g_->jig->pg[size_t(i)].pno == pno) return i;
        return -1;
    }
    PointerEvent ev(Point p, uint32_t t, unsigned keys) { return PointerEvent{p, t, keys}; }

    std::string dir_, picture_, path_;
    std::unique_ptr<InFolder> folder_;
    Settings s_;
    FakeBoardWindow win_;
    std::unique_ptr<Game> g_;
    QuietHost host_;
    Host* prev_ = nullptr;
};

// At 33 % a window pixel shows three by three desk pixels; the press picks by the one desk
// point under it, so a see-through pixel of a piece is still no hit.
TEST_P(BoardZoom, PickingBySeeThroughPixelMissesAt33) {
    Game& g = start(33);
    bool tried = false;
    for (int i = 0; i < g.jig->pmax && !tried; ++i) {
        const auto miss = point_on(i, true), hit = point_on(i, false);
        if (!miss || !hit) continue;
        tried = true;
        board_button_down(g, Button::left, ev(*miss, 0, MK_LBUTTON));
        EXPECT_EQ(g.board.holding, 0) << "see-through pixel picked the piece";
        board_button_up(g, Button::left, ev(*miss, 1000, 0));
        const int pno = g.jig->pg[size_t(i)].pno;
        board_button_down(g, Button::left, ev(*hit, 2000, MK_LBUTTON));
        EXPECT_EQ(g.board.holding, 1);
        EXPECT_EQ(g.jig->pg[size_t(g.jig->pmax - 1)].pno, pno);
        board_button_up(g, Button::left, ev(*hit, 3000, 0));
    }
    EXPECT_TRUE(tried) << "no piece with both kinds of pixels in view";
}

// A drag moves the piece by the desk distance under the pointer (twice the window distance at
// 50 %) and drops it where it joins its neighbour.
TEST_P(BoardZoom, ADragAt50JoinsTwoPieces) {
    Game& g = start(50);
    Jig& j = *g.jig;
    const int a = entry_of(0), b = entry_of(1);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // The held piece starts an even number of desk pixels away from its place, in view.
    Piece& pb = *j.pg[size_t(b)].p;
    const RefPoint ra = reference_point(j.pg[size_t(a)]), rb = reference_point(j.pg[size_t(b)]);
    Point off{int32_t(ra.x - rb.x), int32_t(ra.y - rb.y)};
    pb.set_cen(pb.cen.x + off.x % 2, pb.cen.y + off.y % 2);
    off = Point{off.x - off.x % 2, off.y - off.y % 2};
    renderer(g).redraw(g, nullptr);
    const auto grab = point_on(b, false);
    ASSERT_TRUE(grab.has_value());
    const Point to{grab->x + off.x / 2, grab->y + off.y / 2};
    ASSERT_TRUE(to.x > 20 && to.x < 780 && to.y > 20 && to.y < 580) << "the drop lies in the edge margin";
    const int before = j.pmax;
    board_button_down(g, Button::left, ev(*grab, 0, MK_LBUTTON));
    ASSERT_EQ(g.board.holding, 1);
    board_mouse_move(g, ev(Point{(grab->x + to.x) / 2, (grab->y + to.y) / 2}, 300, MK_LBUTTON));
    board_mouse_move(g, ev(to, 600, MK_LBUTTON));
    board_button_up(g, Button::left, ev(to, 900, 0));
    EXPECT_EQ(j.pmax, before - 1) << "the pieces did not join";
}

// The band chooses the pieces in the desk area it shows; moving them by a window distance moves
// them by the desk distance; the right edge scrolls by the overshoot's desk length.
TEST_P(BoardZoom, BandAndEdgeScrollAt50) {
    Game& g = start(50);
    Jig& j = *g.jig;
    const Point corner{3, 3};
    ASSERT_TRUE(select(g, g.desk.to_desk(corner)).empty());
    board_button_down(g, Button::left, ev(corner, 0, MK_LBUTTON));
    board_mouse_move(g, ev(Point{797, 597}, 10, MK_LBUTTON));
    board_button_up(g, Button::left, ev(Point{797, 597}, 20, 0));
    std::vector<Point> before;
    for (int i = 0; i < j.pmax; ++i) before.push_back(j.pg[size_t(i)].p->cen);
    board_button_down(g, Button::left, ev(Point{400, 300}, 30, MK_LBUTTON));
    ASSERT_EQ(g.board.pointer_state, PointerMode::marked_move);
    board_mouse_move(g, ev(Point{410, 307}, 40, MK_LBUTTON));
    int moved = 0;
    for (int i = 0; i < j.pmax; ++i) {
        const Point c = before[size_t(i)];
        const bool shown = c.x > 6 && c.x < 1594 && c.y > 6 && c.y < 1194;  // the band's desk area
        EXPECT_EQ(j.pg[size_t(i)].marked != 0, shown) << i;
        EXPECT_EQ(j.pg[size_t(i)].p->cen, (shown ? Point{c.x + 20, c.y + 14} : c)) << i;
        moved += shown;
    }
    EXPECT_GT(moved, 0);
    board_button_up(g, Button::left, ev(Point{410, 307}, 50, 0));

    // A piece dragged 30 window pixels past the right margin scrolls the desk by 60.
    int i = -1;
    std::optional<Point> p;
    for (int k = j.pmax - 1; k >= 0 && !p; --k)
        if ((p = point_on(k, false))) i = k;
    ASSERT_TRUE(p.has_value());
    board_button_down(g, Button::left, ev(*p, 100, MK_LBUTTON));
    ASSERT_EQ(g.board.holding, 1);
    const int view0 = g.desk.view.x;
    board_mouse_move(g, ev(Point{800 - 20 + 30, p->y}, 500, MK_LBUTTON));
    EXPECT_EQ(g.desk.view.x, view0 + 60);
    // The view stops where the desk ends: 3200 less the 1600 desk pixels in view.
    for (int k = 0; k < 40; ++k) board_mouse_move(g, ev(Point{900, p->y}, 600 + k, MK_LBUTTON));
    EXPECT_EQ(g.desk.view.x, 3200 - 1600);
    board_button_up(g, Button::left, ev(Point{900, p->y}, 800, 0));
    (void)i;
}

// A stored zoom that is no step starts the board at 100 %, which the settings then keep.
TEST_P(BoardZoom, AZoomThatIsNoStepStartsAt100) {
    for (const int stored : {40, 0, -50, 100000}) start(stored, GetParam(), 100);
}

// A puzzle started at 25 % is scattered over the desk area the board shows, not over the part
// of it that the window would show at 100 %.
TEST_P(BoardZoom, PiecesAreScatteredOverTheAreaInView) {
    Game& g = start(25);
    int beyond = 0;
    for (int i = 0; i < g.jig->pmax; ++i) {
        const Point c = g.jig->pg[size_t(i)].p->cen;
        EXPECT_TRUE(c.x >= 0 && c.y >= 0 && c.x < 3200 && c.y < 2400) << i;
        beyond += c.x > 800 || c.y > 600;
    }
    EXPECT_GT(beyond, g.jig->pmax / 2);
}

// F1's map frames the desk area in view at the zoom, and Space's tour counts a piece in that
// area as seen.
TEST_P(BoardZoom, MapAndTourTakeTheAreaInView) {
    Game& g = start(50);
    // Every piece lies in the 1600 x 1200 desk pixels in view, so the map's box is the view.
    const GuideMapPlan plan = guide_map_plan(g, 400 + kMapDotSize, 300 + kMapDotSize);
    EXPECT_EQ(plan.view, (Rect{0, 0, 400, 300}));
    const Point view = g.desk.view;
    EXPECT_TRUE(g.jig->show_next_piece(true)) << "a piece in view counted as unseen";
    EXPECT_EQ(g.desk.view, view);
}

// Ctrl with -, + and 0 steps the zoom around the window's centre and keeps it in the settings;
// without Ctrl the keys do nothing.
TEST_P(BoardZoom, CtrlKeysStepTheZoomAroundTheCentre) {
    Game& g = start(100);
    g.desk.view = Point{1000, 800};
    const Point centre = g.desk.to_desk(Point{400, 300});
    EXPECT_EQ(game_key_down(g, VK_OEM_MINUS, false), KeyResult::ignored);
    EXPECT_EQ(g.desk.zoom.percent, 100);
    game_key_down(g, VK_CONTROL, false);
    struct Step {
        int vk, percent;
    } steps[] = {{VK_OEM_MINUS, 67}, {VK_SUBTRACT, 50}, {VK_OEM_PLUS, 67}, {'0', 100}, {VK_ADD, 150}, {VK_NUMPAD0, 100}};
    for (const Step& s : steps) {
        EXPECT_EQ(game_key_down(g, s.vk, false), KeyResult::handled) << s.vk;
        EXPECT_EQ(g.desk.zoom.percent, s.percent) << s.vk;
        EXPECT_EQ(g.settings.zoom, s.percent) << s.vk;
        const Point now = g.desk.to_desk(Point{400, 300});
        EXPECT_LE(std::abs(now.x - centre.x), 1) << s.vk;
        EXPECT_LE(std::abs(now.y - centre.y), 1) << s.vk;
    }
    game_key_up(g, VK_CONTROL, false);
}

// A paint of part of the window shows what a paint of all of it shows, after the desk changed
// there: the desk-image mode scales only the part painted, in whole blocks of the zoom.
TEST_P(BoardZoom, APaintedPartShowsWhatTheWholeShows) {
    if (GetParam()) GTEST_SKIP() << "the presenter paints its back buffer as it is";
    struct Case { int percent; Point view, drag; Rect part; };
    const Case cases[] = {
        {50, {0, 0}, {0, 0}, {3, 5, 17, 29}},          {33, {37, 23}, {0, 0}, {100, 101, 161, 140}},
        {67, {37, 23}, {0, 0}, {0, 0, 1, 1}},          {150, {11, 7}, {0, 0}, {401, 299, 520, 376}},
        {200, {11, 7}, {0, 0}, {795, 595, 800, 600}},  {25, {0, 0}, {0, 0}, {0, 0, 800, 600}},
        {67, {0, 0}, {-45, -31}, {10, 10, 90, 70}},    {50, {3000, 2200}, {150, 90}, {700, 500, 800, 600}},
    };
    Game& g = start(100);
    auto pixels = [&](const BoardPicture& pic, const Rect& r) {
        std::vector<uint32_t> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const int bx = x + pic.origin.x, by = y + pic.origin.y;
                const bool in = pic.bitmap && bx >= 0 && by >= 0 && bx < pic.bitmap->width() && by < pic.bitmap->height();
                out.push_back(in ? pic.bitmap->row(by)[bx] & 0xFFFFFF : 0xFF000000u);
            }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << " % view " << c.view.x << "," << c.view.y);
        g.desk.zoom.percent = c.percent;
        g.desk.view = c.view;
        g.desk.drag = c.drag;
        renderer(g).picture(g);
        // The desk changes across the part's corner after the whole was made.
        const Point d = g.desk.to_desk(Point{c.part.left, c.part.top});
        g.desk.image->pat_blt(d.x - 5, d.y - 3, 9, 7, 0x3399CC, "test", __LINE__);
        const std::vector<uint32_t> part = pixels(renderer(g).picture(g, &c.part), c.part);
        EXPECT_EQ(part, pixels(renderer(g).picture(g), c.part));
    }
    g.desk.drag = Point{0, 0};
}

INSTANTIATE_TEST_SUITE_P(Renderers, BoardZoom, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Presenter" : "DeskImage"; });

}  // namespace
