// Pointer input on the board: clicks that turn and flip, the click limits, edge scrolling,
// desk drag, band selection and marked moves, the Ctrl sweep, the cutting phase and drops.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "fake_board_window.h"
#include "recording_sound.h"
#include "graphics/bitmap.h"
#include "play/board.h"
#include "base/messages.h"
#include "play/turning.h"
#include "tests/unit/common/other_pictures.h"
#include "tests/unit/common/temp_dir.h"
#include "base/host.h"
#include "base/trace.h"

namespace fs = std::filesystem;

namespace {
constexpr double kPi = 3.14159265358979323846;

struct RecordingHost : Host {
    std::vector<std::string> texts;
    int message_box(WindowId, std::string_view t, std::string_view, unsigned) override {
        texts.emplace_back(t);
        return IDOK;
    }
};

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pelto-board-XXXXXX";
        dir_ = mkdtemp(tmpl);
        // The game looks for its saved game in the current folder: this test's own one.
        folder_ = std::make_unique<InFolder>(dir_);
        picture_ = dir_ + "/pic.bmp";
        // A 400 x 300 picture with detail everywhere: 20 pieces of 80 x 75.
        BitMap pic(0, 400, 300, "test", __LINE__);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) pic.row(y)[x] = uint32_t((x * 5) & 0xFF) << 16 | uint32_t((y * 3) & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF);
        ASSERT_TRUE(bmpsave(picture_, pic, 0, 0, 0, 0));
        s_.piece_num = 20;
        s_.stretch_size = 0;
        s_.collect_pictures = 0;
        s_.desk_w = 1600;
        s_.desk_h = 1200;
        s_.back_type = 243;
        s_.use_presenter = 0;  // these tests look at the desk image; the presenter has its own tests
        s_.autosave = 0;  // no autosave: the saved game has tests of its own
        prev_ = set_host(&host_);
    }
    void TearDown() override {
        set_host(prev_);
        folder_.reset();
        fs::remove_all(dir_);
    }

    // Builds the game with the picture and runs every cutting step.
    Game& start(int kaiten = 236) {
        s_.rotation = kaiten;
        path_ = picture_;
        g_ = std::make_unique<Game>(s_, path_);
        g_->seed = 7;
        g_->win = &win_;
        board_create(*g_, 1600, 1200);
        run_posted();
        EXPECT_TRUE(g_->in_play());
        return *g_;
    }
    void run_posted() {
        win_.run_posted(*g_);
    }
    // Client point on the centre of the piece in entry i.
    Point centre_of(int i) {
        const Piece& p = *g_->jig->pg[size_t(i)].p;
        return Point{p.cen.x - g_->desk.view.x, p.cen.y - g_->desk.view.y};
    }
    // The entry whose piece has centre c (desk), or -1.
    int entry_at(Point desk_c) {
        for (int i = 0; i < g_->jig->pmax; ++i)
            if (g_->jig->pg[size_t(i)].p->cen == desk_c) return i;
        return -1;
    }
    // An entry whose centre is inside the client area, away from the edges and from others.
    int lonely_piece(int from = 0) {
        Jig& j = *g_->jig;
        for (int i = from; i < j.pmax; ++i) {
            Point c = centre_of(i);
            if (c.x < 100 || c.y < 100 || c.x > 700 || c.y > 500) continue;
            // The centre pixel must belong to this piece (topmost there).
            bool covered = false;
            for (int k = i + 1; k < j.pmax; ++k)
                if (j.pg[size_t(k)].p->hit(j.pg[size_t(i)].p->cen)) covered = true;
            if (!covered && j.pg[size_t(i)].p->hit(j.pg[size_t(i)].p->cen)) return i;
        }
        return -1;
    }
    PointerEvent ev(Point p, uint32_t t, unsigned keys) { return PointerEvent{p, t, keys}; }

    std::string dir_, picture_, path_;
    std::unique_ptr<InFolder> folder_;
    Settings s_;
    FakeBoardWindow win_;
    std::unique_ptr<Game> g_;
    RecordingHost host_;
    Host* prev_ = nullptr;
};
}  // namespace

TEST_F(BoardTest, ShortClicksTurnOrFlipAndPutDown) {
    struct Case {
        const char* name;
        unsigned hold_ms;
        Point move;     // pointer motion during the hold
        bool both;
        bool right;
        int rotation, flip;
        int turn;       // expected quarter turn: +1, -1 or 0
        bool flipped;
    } cases[] = {
        {"left click turns +90", 100, {0, 0}, false, false, 236, 1, +1, false},
        {"right click turns -90", 100, {0, 0}, false, true, 236, 1, -1, false},
        {"299 ms still a click", 299, {0, 0}, false, false, 236, 1, +1, false},
        {"300 ms is no click", 300, {0, 0}, false, false, 236, 1, 0, false},
        {"moved 3 px across is no click", 100, {3, 0}, false, false, 236, 1, 0, false},
        {"moved 3 px up is no click", 100, {0, -3}, false, false, 236, 1, 0, false},
        {"moved 3 px down is no click", 100, {0, 3}, false, false, 236, 1, 0, false},
        {"moved 2 px across is a click", 100, {2, 0}, false, false, 236, 1, +1, false},
        {"moved 2 px both ways is a click", 100, {-2, 2}, false, false, 236, 1, +1, false},
        {"no rotation setting", 100, {0, 0}, false, false, 235, 1, 0, false},
        {"both buttons flip", 100, {0, 0}, true, false, 236, 1, 0, true},
        {"flip not allowed", 100, {0, 0}, true, false, 236, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s_.flip = c.flip;
        Game& g = start(c.rotation);
        int i = lonely_piece();
        ASSERT_GE(i, 0);
        Point p = centre_of(i);
        const Piece& before = *g.jig->pg[size_t(i)].p;
        const double ang0 = before.ang;
        const int rev0 = before.rev_flg;
        const Point cen0 = before.cen;
        const int pmax0 = g.jig->pmax;
        const Button b = c.right ? Button::right : Button::left;
        const unsigned bk = c.right ? MK_RBUTTON : MK_LBUTTON;
        const Point to{p.x + c.move.x, p.y + c.move.y};
        board_button_down(g, b, ev(p, 1000, bk));
        ASSERT_EQ(g.board.holding, 1);
        if (c.both) board_button_down(g, Button::right, ev(p, 1010, MK_LBUTTON | MK_RBUTTON));
        if (c.move != Point{0, 0}) board_mouse_move(g, ev(to, 1020, bk | (c.both ? unsigned(MK_RBUTTON) : 0u)));
        if (c.both) board_button_up(g, Button::right, ev(p, 1000 + c.hold_ms - 1, MK_LBUTTON));
        board_button_up(g, b, ev(to, 1000 + c.hold_ms, 0));
        EXPECT_EQ(g.board.holding, 0);
        EXPECT_EQ(win_.captured, 0);
        // The piece was put down on top, alone (no join).
        ASSERT_EQ(g.jig->pmax, pmax0);
        const Piece& after = *g.jig->pg[size_t(g.jig->pmax - 1)].p;
        double expected = ang0;
        if (c.turn) expected = quarter_turn_degrees(ang0, c.turn) * kPi / 180;
        if (c.flipped) expected = 2 * kPi - ang0;
        EXPECT_NEAR(std::remainder(after.ang - expected, 2 * kPi), 0.0, 1e-9);
        EXPECT_EQ(after.rev_flg, c.flipped ? 1 - rev0 : rev0);
        // Turns and flips go about the centre: it stays where the pointer's motion took it.
        EXPECT_EQ(after.cen, (Point{cen0.x + c.move.x, cen0.y + c.move.y}));
    }
}

TEST_F(BoardTest, CuttingPhaseIgnoresThePointer) {
    path_ = picture_;
    g_ = std::make_unique<Game>(s_, path_);
    g_->seed = 7;
    g_->win = &win_;
    board_create(*g_, 1600, 1200);
    ASSERT_FALSE(win_.posted.empty());
    board_posted(*g_, win_.posted.front());  // one piece cut
    ASSERT_EQ(g_->jig->cut_count, 1);
    Point p = centre_of(0);
    board_button_down(*g_, Button::left, ev(p, 10, MK_LBUTTON));
    EXPECT_EQ(g_->board.holding, 0);
    EXPECT_EQ(g_->board.button_state, 0);
    // The title shows the progress.
    EXPECT_NE(win_.title.find("20ﾋﾟｰｽ(5×4) 1ﾋﾟｰｽ"), std::string::npos) << win_.title;
}

TEST_F(BoardTest, DraggingAgainstTheRightEdgeScrollsTheDesk) {
    Game& g = start();
    int i = lonely_piece();
    ASSERT_GE(i, 0);
    Point p = centre_of(i);
    board_button_down(g, Button::left, ev(p, 0, MK_LBUTTON));
    const int view0 = g.desk.view.x;
    board_mouse_move(g, ev(Point{800 - 20 + 30, p.y}, 500, MK_LBUTTON));
    EXPECT_EQ(g.desk.view.x, view0 + 30);
    const Piece& held = *g.jig->pg[size_t(g.jig->pmax - 1)].p;
    EXPECT_EQ(held.cur.x - g.desk.view.x, 780);  // stays at the margin under the pointer
    // The view never leaves the desk, however far the pointer pulls.
    for (int k = 0; k < 100; ++k) board_mouse_move(g, ev(Point{900, p.y}, 600 + k, MK_LBUTTON));
    EXPECT_EQ(g.desk.view.x, 1600 - 800);
    EXPECT_LT(held.cen.x, 1600);
    board_button_up(g, Button::left, ev(Point{900, p.y}, 800, 0));
}

TEST_F(BoardTest, RightDragMovesTheDeskAndKeepsItOnRelease) {
    Game& g = start();
    Point empty{5, 590};  // bottom-left corner: no piece there with this seed?
    ASSERT_EQ(select(g, Point{empty.x + g.desk.view.x, empty.y + g.desk.view.y}).empty(), true);
    board_button_down(g, Button::right, ev(empty, 0, MK_RBUTTON));
    board_mouse_move(g, ev(Point{empty.x - 100, empty.y - 50}, 10, MK_RBUTTON));
    EXPECT_EQ(g.desk.drag, (Point{100, 50}));
    board_button_up(g, Button::right, ev(Point{empty.x - 100, empty.y - 50}, 20, 0));
    EXPECT_EQ(g.desk.view, (Point{100, 50}));
    EXPECT_EQ(g.desk.drag, (Point{0, 0}));
}

TEST_F(BoardTest, BandMarksPiecesAndMovesThemTogether) {
    Game& g = start();
    Jig& j = *g.jig;
    // A band over the whole client area from an empty corner.
    Point from{3, 3};
    board_button_down(g, Button::left, ev(from, 0, MK_LBUTTON));
    if (g.board.holding) GTEST_SKIP() << "a piece lies in the corner";
    EXPECT_EQ(g.board.pointer_state, PointerMode::band);
    board_mouse_move(g, ev(Point{797, 597}, 10, MK_LBUTTON));
    board_button_up(g, Button::left, ev(Point{797, 597}, 20, 0));
    EXPECT_EQ(g.board.pointer_state, PointerMode::band_done);
    std::vector<Point> before;
    for (int i = 0; i < j.pmax; ++i) before.push_back(j.pg[size_t(i)].p->cen);
    // Press inside: marks the pieces whose centres lie inside; move them by (10, 7).
    board_button_down(g, Button::left, ev(Point{400, 300}, 30, MK_LBUTTON));
    EXPECT_EQ(g.board.pointer_state, PointerMode::marked_move);
    EXPECT_EQ(g.board.holding, 0);
    board_mouse_move(g, ev(Point{410, 307}, 40, MK_LBUTTON));
    int moved = 0;
    for (int i = 0; i < j.pmax; ++i) {
        const Point c = j.pg[size_t(i)].p->cen;
        if (j.pg[size_t(i)].marked) {
            EXPECT_EQ(c, (Point{before[size_t(i)].x + 10, before[size_t(i)].y + 7}));
            ++moved;
        } else {
            EXPECT_EQ(c, before[size_t(i)]);
        }
    }
    EXPECT_GT(moved, 0);
    board_button_up(g, Button::left, ev(Point{410, 307}, 50, 0));
    EXPECT_EQ(g.board.pointer_state, PointerMode::idle);
}

TEST_F(BoardTest, CtrlSweepMovesNearbyPiecesByCompoundingFactors) {
    Game& g = start();
    Jig& j = *g.jig;
    int i = lonely_piece(2);
    ASSERT_GE(i, 2);
    // Put the two lowest pieces close to it (within the 50-pixel reach), beneath it.
    const Point c = j.pg[size_t(i)].p->cen;
    // Nobody else within reach.
    for (int k = 2; k < j.pmax; ++k) {
        Piece& o = *j.pg[size_t(k)].p;
        if (k != i && std::abs(o.cen.x - c.x) < 60 && std::abs(o.cen.y - c.y) < 60) o.set_cen(o.cen.x, c.y + 300);
    }
    j.pg[0].p->set_cen(c.x + 10, c.y);
    j.pg[1].p->set_cen(c.x, c.y + 10);
    g.keys.ctrl = 1;
    Point p = centre_of(i);
    board_button_down(g, Button::left, ev(p, 0, MK_LBUTTON));
    ASSERT_EQ(g.board.holding, 1);
    ASSERT_EQ(j.pg[size_t(j.pmax - 1)].p->cen, c);
    board_mouse_move(g, ev(Point{p.x + 100, p.y}, 500, MK_LBUTTON));
    // The higher of the two is swept first and moves 0.7 of the pointer's motion, the other 0.49.
    EXPECT_EQ(j.pg[1].p->cen, (Point{c.x + 70, c.y + 10}));
    EXPECT_EQ(j.pg[0].p->cen, (Point{c.x + 10 + 49, c.y}));
    EXPECT_EQ(j.pg[size_t(j.pmax - 1)].p->cen, (Point{c.x + 100, c.y}));
    board_button_up(g, Button::left, ev(Point{p.x + 100, p.y}, 900, 0));
}

// The formats of the picture module are dropped like BMP and JPEG pictures, with the same rule
// of the ending's letter case.
TEST_F(BoardTest, DroppedPicturesOfTheModulesFormatsStartAPuzzle) {
    Game& g = start();
    const auto samples = other_pictures::quadrant_samples(64, 48, 3, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}});
    for (const char* name : {"/p.png", "/p.WEBP", "/p.gif"}) {
        SCOPED_TRACE(name);
        const std::string saver = std::string(".") + (std::string(name) == "/p.WEBP" ? "webp" : name + 3);
        const auto bytes = other_pictures::save_picture(samples, saver);
        std::ofstream(dir_ + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        win_.posted.clear();
        board_drop_file(g, dir_ + name);
        EXPECT_EQ(g.picture_path, dir_ + name);
        ASSERT_TRUE(g.jig != nullptr);
        // The 64 x 48 picture cut into 20 pieces: 5 x 4 cells of 12 x 12 pixels.
        EXPECT_EQ(g.jig->width, 60);
        EXPECT_EQ(g.jig->height, 48);
        run_posted();
    }
    fs::copy_file(dir_ + "/p.png", dir_ + "/q.Png");
    board_drop_file(g, dir_ + "/q.Png");
    ASSERT_EQ(host_.texts.size(), 1u);
    EXPECT_EQ(host_.texts[0], "扱えない形式の画像です。");
}

TEST_F(BoardTest, DroppedFilesNeedAnExactPictureEnding) {
    Game& g = start();
    std::string jpeg = dir_ + "/pic.JPEG";
    fs::copy_file(picture_, dir_ + "/real.bmp");
    board_drop_file(g, dir_ + "/real.Jpg");
    ASSERT_EQ(host_.texts.size(), 1u);
    EXPECT_EQ(host_.texts[0], "扱えない形式の画像です。");
    EXPECT_TRUE(g.jig != nullptr);  // the game goes on

    win_.posted.clear();
    board_drop_file(g, "\"" + dir_ + "/real.bmp\"");
    EXPECT_EQ(g.picture_path, dir_ + "/real.bmp");
    ASSERT_TRUE(g.jig != nullptr);
    EXPECT_EQ(g.jig->cut_count, 0);
    EXPECT_EQ(win_.posted, std::vector<int>{IDM_INIT_DISP});
    // A picture that cannot be loaded is reported, and the game in play goes on with its
    // picture.
    run_posted();
    ASSERT_TRUE(g.in_play());
    Jig* before = g.jig.get();
    host_.texts.clear();
    std::ofstream(dir_ + "/broken.bmp") << "BM broken";
    for (const char* bad : {"/missing.bmp", "/broken.bmp"}) {
        SCOPED_TRACE(bad);
        board_drop_file(g, dir_ + bad);
        EXPECT_EQ(g.jig.get(), before);
        EXPECT_TRUE(g.in_play());
        EXPECT_EQ(g.picture_path, dir_ + "/real.bmp");
        EXPECT_TRUE(win_.posted.empty());
    }
    ASSERT_EQ(host_.texts.size(), 2u);
    for (const std::string& t : host_.texts) EXPECT_EQ(t.rfind("画像が読み込めません。", 0), 0u) << t;
}

// A dropped picture is copied into the picture folder so the browser lists it, and the puzzle
// names the copy; where no copy can be made the puzzle keeps the picture's own path, which
// still opens (a saved game naming it can be resumed).
TEST_F(BoardTest, DroppedPicturesAreCollectedIntoThePictureFolder) {
    Game& g = start();
    s_.collect_pictures = 1;
    fs::create_directory(dir_ + "/pictures");
    fs::create_directory(dir_ + "/elsewhere");
    fs::copy_file(picture_, dir_ + "/elsewhere/pic.bmp");
    std::ofstream(dir_ + "/plain") << "x";
    // The same name with another content gets a numbered copy.
    BitMap other(0, 200, 100, "test", __LINE__);
    ASSERT_TRUE(bmpsave(dir_ + "/other.bmp", other, 0, 0, 0, 0));
    fs::create_directory(dir_ + "/o");
    fs::copy_file(dir_ + "/other.bmp", dir_ + "/o/pic.bmp");
    struct Case {
        const char* folder;    // the `view` folder
        std::string dropped;
        std::string expected;  // the picture path of the new puzzle
    } cases[] = {
        {"pictures", dir_ + "/elsewhere/pic.bmp", "pictures/pic.bmp"},
        {"pictures", dir_ + "/elsewhere/pic.bmp", "pictures/pic.bmp"},  // collected before
        {"pictures", dir_ + "/o/pic.bmp", "pictures/pic1.bmp"},
        {"no-such-folder", dir_ + "/elsewhere/pic.bmp", dir_ + "/elsewhere/pic.bmp"},
        {"plain", dir_ + "/elsewhere/pic.bmp", dir_ + "/elsewhere/pic.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.dropped);
        s_.picture_dir = c.folder;
        board_drop_file(g, c.dropped);
        EXPECT_EQ(g.picture_path, c.expected);
        ASSERT_TRUE(g.jig);
        EXPECT_TRUE(g.jig->cutting());
        EXPECT_TRUE(fs::exists(c.expected));
        run_posted();
    }
    EXPECT_FALSE(fs::exists("pictures/pic2.bmp"));
    EXPECT_TRUE(host_.texts.empty());
}

TEST_F(BoardTest, PointerStateMachineFollowsEveryTransition) {
    Game& g = start();
    const int piece = lonely_piece();
    ASSERT_GE(piece, 0);
    const Point on_piece = centre_of(piece);
    // An empty spot: the bottom-right part of the client area stays empty with this seed.
    const Point empty{790, 590};
    ASSERT_TRUE(select(g, g.desk.to_desk(empty)).empty());
    end_hold(g);
    const Point band_a{600, 400}, band_b{780, 580}, inside{700, 500};

    auto press = [&](Button b, Point p) {
        board_button_down(g, b, ev(p, 0, b == Button::left ? MK_LBUTTON : MK_RBUTTON));
    };
    auto release = [&](Button b, Point p) { board_button_up(g, b, ev(p, 1000, 0)); };
    auto make_band = [&] {  // leaves state 2 with the band (band_a, band_b)
        g.board.pointer_state = PointerMode::idle;
        press(Button::left, band_a);
        board_mouse_move(g, ev(band_b, 10, MK_LBUTTON));
        release(Button::left, band_b);
    };
    struct Row {
        const char* name;
        std::function<void()> setup, event;
        PointerMode expected_state;
        int holding;
    } rows[] = {
        {"0: press on a piece picks it up", [&] { g.board.pointer_state = PointerMode::idle; }, [&] { press(Button::left, on_piece); }, PointerMode::idle, 1},
        {"0: left press on no piece starts a band", [&] { g.board.pointer_state = PointerMode::idle; }, [&] { press(Button::left, empty); }, PointerMode::band, 0},
        {"0: right press on no piece starts a band", [&] { g.board.pointer_state = PointerMode::idle; }, [&] { press(Button::right, empty); }, PointerMode::band, 0},
        {"1: left move keeps dragging the band", [&] { g.board.pointer_state = PointerMode::idle; press(Button::left, band_a); },
         [&] { board_mouse_move(g, ev(band_b, 10, MK_LBUTTON)); }, PointerMode::band, 0},
        {"1: last release finishes the band", [&] { g.board.pointer_state = PointerMode::idle; press(Button::left, band_a); },
         [&] { release(Button::left, band_b); }, PointerMode::band_done, 0},
        {"2: press outside the band acts as from 0", make_band, [&] { press(Button::left, on_piece); }, PointerMode::idle, 1},
        {"2: left press inside marks the band's pieces", make_band, [&] { press(Button::left, inside); }, PointerMode::marked_move, 0},
        {"2: right press inside starts a new band", make_band, [&] { press(Button::right, inside); }, PointerMode::band, 0},
        {"3: left move keeps moving", [&] { make_band(); press(Button::left, inside); },
         [&] { board_mouse_move(g, ev(Point{inside.x + 5, inside.y}, 20, MK_LBUTTON)); }, PointerMode::marked_move, 0},
        {"2: last release ends at 0", [&] { make_band(); press(Button::left, inside); }, [&] { release(Button::left, inside); }, PointerMode::idle, 0},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.name);
        r.setup();
        r.event();
        EXPECT_EQ(g.board.pointer_state, r.expected_state);
        EXPECT_EQ(g.board.holding, r.holding);
        // Back to idle: release whatever is held.
        if (g.board.button_state) release(Button::left, g.board.last);
        g.board.pointer_state = PointerMode::idle;
    }
    // The band in state 1 keeps the corners as the pointer gave them.
    press(Button::left, band_b);
    board_mouse_move(g, ev(band_a, 10, MK_LBUTTON));
    EXPECT_EQ(g.board.band, (Rect{band_b.x, band_b.y, band_a.x, band_a.y}));
    release(Button::left, band_a);
}

TEST_F(BoardTest, GameEventsPlayTheirSounds) {
    RecordingSound rec;
    Game& g = start();
    g.sound = &rec;
    g.sound_table = sounds_named_after_events();
    s_.sound = 1;
    int i = lonely_piece();
    ASSERT_GE(i, 0);
    Point p = centre_of(i);
    // A short left click picks the piece up, turns it and puts it down.
    board_button_down(g, Button::left, ev(p, 0, MK_LBUTTON));
    board_button_up(g, Button::left, ev(p, 50, 0));
    EXPECT_EQ(rec.files(), (std::vector<std::string>{"sel", "left"}));
    // A right-button drag of the desk.
    rec.calls.clear();
    board_button_down(g, Button::right, ev(Point{790, 590}, 100, MK_RBUTTON));
    board_mouse_move(g, ev(Point{780, 580}, 110, MK_RBUTTON));
    board_button_up(g, Button::right, ev(Point{780, 580}, 500, 0));
    EXPECT_EQ(rec.files(), (std::vector<std::string>{"gm_draw"}));
    g.sound = nullptr;
}

// Whatever the player changes after a save makes the game unsaved again, so closing asks to
// save it: a drag, the Ctrl sweep, a move of band-marked pieces, a turn and a flip.
TEST_F(BoardTest, EveryChangeAfterASaveClearsTheSavedFlag) {
    struct Case {
        const char* name;
        std::function<void(Game&, Point on_piece)> act;
    } cases[] = {
        {"drag", [this](Game& g, Point p) {
             board_button_down(g, Button::left, ev(p, 0, MK_LBUTTON));
             board_mouse_move(g, ev(Point{p.x + 30, p.y}, 400, MK_LBUTTON));
             board_button_up(g, Button::left, ev(Point{p.x + 30, p.y}, 800, 0));
         }},
        {"ctrl sweep", [this](Game& g, Point p) {
             g.keys.ctrl = 1;
             board_button_down(g, Button::left, ev(p, 0, MK_LBUTTON | MK_CONTROL));
             board_mouse_move(g, ev(Point{p.x, p.y + 30}, 400, MK_LBUTTON | MK_CONTROL));
             board_button_up(g, Button::left, ev(Point{p.x, p.y + 30}, 800, 0));
             g.keys.ctrl = 0;
         }},
        {"band move", [this](Game& g, Point p) {
             // A finished band around the piece; a press inside it moves the marked pieces.
             g.board.pointer_state = PointerMode::band_done;
             g.board.band = Rect{p.x - 15, p.y - 15, p.x + 15, p.y + 15};
             board_button_down(g, Button::left, ev(p, 0, MK_LBUTTON));
             ASSERT_EQ(g.board.pointer_state, PointerMode::marked_move);
             board_mouse_move(g, ev(Point{p.x, p.y + 30}, 400, MK_LBUTTON));
             board_button_up(g, Button::left, ev(Point{p.x, p.y + 30}, 800, 0));
         }},
        {"turn", [this](Game& g, Point p) {
             board_button_down(g, Button::left, ev(p, 0, MK_LBUTTON));
             board_button_up(g, Button::left, ev(p, 100, 0));
         }},
        {"flip", [this](Game& g, Point p) {
             board_button_down(g, Button::left, ev(p, 0, MK_LBUTTON));
             board_button_down(g, Button::right, ev(p, 20, MK_LBUTTON | MK_RBUTTON));
             board_button_up(g, Button::left, ev(p, 80, MK_RBUTTON));
             board_button_up(g, Button::right, ev(p, 100, 0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_.flip = 1;
        Game& g = start(236);
        const int i = lonely_piece();
        ASSERT_GE(i, 0);
        g.session.saved = 1;
        c.act(g, centre_of(i));
        EXPECT_EQ(g.session.saved, 0);
    }
}

// The board's trace names each cutting step with its count, and each click turn and flip.
TEST_F(BoardTest, TraceNamesCuttingStepsTurnsAndFlips) {
    const std::string file = dir_ + "/trace.txt";
    app_trace().set_file_name(file);
    app_trace().set_enabled(true);
    app_trace().open("w");
    s_.flip = 1;
    Game& g = start(236);
    const int i = lonely_piece();
    ASSERT_GE(i, 0);
    const Point p = centre_of(i);
    board_button_down(g, Button::left, ev(p, 0, MK_LBUTTON));
    board_button_up(g, Button::left, ev(p, 100, 0));
    board_button_down(g, Button::right, ev(p, 200, MK_RBUTTON));
    board_button_up(g, Button::right, ev(p, 300, 0));
    board_button_down(g, Button::left, ev(p, 400, MK_LBUTTON));
    board_button_down(g, Button::right, ev(p, 420, MK_LBUTTON | MK_RBUTTON));
    board_button_up(g, Button::left, ev(p, 480, MK_RBUTTON));
    board_button_up(g, Button::right, ev(p, 500, 0));
    app_trace().close();
    app_trace().set_enabled(false);
    std::ifstream in(file);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* label : {"jig IDM_INIT_DISP 0\n", "jig IDM_INIT_DISP 19\n", "jig IDM_INIT_DISP 20\n",
                              "jig IDM_P90_KAITEN\n", "jig IDM_M90_KAITEN\n", "jig IDM_REV\n"})
        EXPECT_NE(log.find(label), std::string::npos) << label;
}
