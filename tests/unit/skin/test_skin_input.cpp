// The skin under the pointer: buttons that act at the press or on a click, displays stepped
// without wrap-around, highlights and the tip box, moving the window, and the see-through
// drawing of the elements.
#include "skin_fixture.h"

namespace {
// A 400 x 300 window: the board at (10, 30), the exit button top right, the other buttons and
// the two displays along the bottom.
const char* kSkin =
    "win 0 0\n"
    "game 10 30 300 200\n"
    "exit 380 0 終了\n"
    "start 10 260 始めから\n"
    "view 40 260 none\n"
    "num_up 70 260 ピースを\\n増やす\n"
    "num_dn 100 260\n"
    "sz_up 130 260\n"
    "sz_dn 160 260 大きさを小さく\n"
    "num 200 260 3 20 50 100\n"
    "sz 240 260 3 0 300 600\n";

struct Centre {
    int x, y;
};
Centre centre(const Skin& k, int i) {
    const SkinElement& e = k.element(i);
    return {(e.x + e.right) / 2, (e.y + e.bottom) / 2};
}
}  // namespace

class SkinPlay : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        make();
    }
    void make() {
        background();
        for (const char* b : {"exit", "start", "view", "num_up", "num_dn", "sz_up", "sz_dn"}) button(b);
        for (int v : {20, 50, 100}) picture("num_" + std::to_string(v), 30, 14, 0x101000u * unsigned(v / 10));
        for (int v : {0, 300, 600}) picture("sz_" + std::to_string(v), 30, 14, 0x2000u + unsigned(v / 10));
        description(kSkin);
        ASSERT_TRUE(start());
        ASSERT_TRUE(host_.texts.empty()) << host_.texts.front();
    }
    void click(int i, uint32_t held_ms = 50) {
        const Centre c = centre(*skin_, i);
        skin_->press(c.x, c.y);
        skin_->release(c.x, c.y, held_ms);
    }
    int state(int i) const { return skin_->element(i).current; }
};

TEST_F(SkinPlay, DisplaysStepWithoutWrapAroundAndTheSettingFollows) {
    s_.piece_num = 50;
    fresh();
    make();
    EXPECT_EQ(state(SKIN_NUM), 1);
    struct Step {
        int button;
        int piece_num, stretch_size, marks;
    };
    const Step steps[] = {
        {SKIN_NUM_UP, 100, 300, 1},
        {SKIN_NUM_UP, 100, 300, 1},  // at the top: stays, nothing changes
        {SKIN_NUM_DN, 50, 300, 2},
        {SKIN_NUM_DN, 20, 300, 3},
        {SKIN_NUM_DN, 20, 300, 3},  // at the bottom: no wrap to 100
        {SKIN_SZ_DN, 20, 0, 4},
        {SKIN_SZ_DN, 20, 0, 4},
        {SKIN_SZ_UP, 20, 300, 5},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(skin_name(st.button));
        click(st.button);
        EXPECT_EQ(s_.piece_num, st.piece_num);
        EXPECT_EQ(s_.stretch_size, st.stretch_size);
        EXPECT_EQ(win_.marks, st.marks);
        // The display shows its current value's picture.
        const SkinElement& num = skin_->element(SKIN_NUM);
        EXPECT_EQ(surface_pixel(num.x + 1, num.y + 1), 0x101000u * unsigned(st.piece_num / 10));
    }
}

TEST_F(SkinPlay, MenuCountsTheDisplayOffersAreShownOthersAreAnsweredWithTheShownOne) {
    struct Case {
        int display, value, answer, current;
    };
    const Case cases[] = {
        {SKIN_NUM, 100, 100, 2}, {SKIN_NUM, 75, 100, 2}, {SKIN_NUM, 20, 20, 0},
        {SKIN_SZ, 600, 600, 2},  {SKIN_SZ, 200, 600, 2}, {SKIN_SZ, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.display) + " " + std::to_string(c.value));
        win_.shown.clear();
        const int answer = c.display == SKIN_NUM ? skin_->set_num(c.value) : skin_->set_sz(c.value);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(state(c.display), c.current);
        if (answer == c.value) {
            EXPECT_EQ(win_.shown, std::vector<Rect>{skin_->element(c.display).rect()});
        }
    }
    // A resumed game's piece count is followed where the display offers it.
    s_.piece_num = 50;
    s_.stretch_size = 400;
    skin_->follow_settings();
    EXPECT_EQ(state(SKIN_NUM), 1);
    EXPECT_EQ(state(SKIN_SZ), 0);
}

TEST_F(SkinPlay, ButtonsActAtThePressOrOnAClick) {
    struct Case {
        int button;
        uint32_t held_ms;
        std::vector<int> commands;
        int closes;
    };
    const Case cases[] = {
        {SKIN_START, 50, {kSkinCommandRestart}, 0},
        {SKIN_START, 300, {}, 0},  // held as long as click_time: no restart
        {SKIN_START, 2000, {}, 0},
        {SKIN_VIEW, 299, {kSkinCommandBrowse}, 0},
        {SKIN_VIEW, 301, {}, 0},
        {SKIN_EXIT, 5000, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(skin_name(c.button)) + " " + std::to_string(c.held_ms));
        win_ = RecordingSkinWindow{};
        const Centre p = centre(*skin_, c.button);
        skin_->press(p.x, p.y);
        EXPECT_EQ(state(c.button), SKIN_PRESSED);
        EXPECT_EQ(win_.closes, c.closes);  // the exit button closes at the press already
        skin_->release(p.x, p.y, c.held_ms);
        EXPECT_EQ(state(c.button), SKIN_LIT);
        EXPECT_EQ(win_.commands, c.commands);
        EXPECT_EQ(win_.closes, c.closes);
    }
    // A press beside every button does nothing but remember where the window was taken.
    win_ = RecordingSkinWindow{};
    skin_->press(5, 5);
    skin_->release(5, 5, 10);
    EXPECT_TRUE(win_.shown.empty());
    EXPECT_TRUE(win_.commands.empty());
}

TEST_F(SkinPlay, HoverLightsTheButtonAndShowsItsTip) {
    const Centre up = centre(*skin_, SKIN_NUM_UP);
    const uint32_t under_tip = surface_pixel(up.x + 12, up.y + 12);
    skin_->hover(up.x, up.y);
    EXPECT_EQ(skin_->hover_button(), SKIN_NUM_UP);
    EXPECT_EQ(state(SKIN_NUM_UP), SKIN_LIT);
    EXPECT_EQ(surface_pixel(up.x, up.y), 0x0000C0u);
    // Two lines ("ピースを" 12 bytes, "増やす" 9 bytes): 84 wide, 2 * 14 - 2 high, and a frame.
    const Rect tip = skin_->tip_rect();
    EXPECT_EQ(tip.width(), 84 + 2);
    EXPECT_EQ(tip.height(), 26 + 2);
    EXPECT_EQ(surface_pixel(tip.left, tip.top), 0u);             // black frame
    EXPECT_EQ(surface_pixel(tip.left + 5, tip.top + 5), 0xFFFFFFu);  // white inside
    // Moving within the button changes nothing; moving off it puts everything back.
    const size_t shown = win_.shown.size();
    skin_->hover(up.x + 1, up.y);
    EXPECT_EQ(win_.shown.size(), shown);
    skin_->hover(5, 5);
    EXPECT_EQ(skin_->hover_button(), -1);
    EXPECT_EQ(state(SKIN_NUM_UP), SKIN_NORMAL);
    EXPECT_TRUE(skin_->tip_rect().empty());
    EXPECT_EQ(surface_pixel(up.x + 12, up.y + 12), under_tip);
    EXPECT_EQ(surface_pixel(up.x, up.y), 0x000080u);

    // Buttons without a tip, or with the tip "none", light up without a box.
    for (int b : {SKIN_NUM_DN, SKIN_VIEW}) {
        const Centre c = centre(*skin_, b);
        skin_->hover(c.x, c.y);
        EXPECT_EQ(state(b), SKIN_LIT);
        EXPECT_TRUE(skin_->tip_rect().empty());
    }
}

TEST_F(SkinPlay, TheTipBoxStaysInsideTheWindowByItsRightAndBottomEdges) {
    struct Case {
        const char* name;
        Rect client;
        int left, top;  // of the box, for a one-line tip "始めから" (12 bytes: 84 x 12)
    };
    const Centre c = centre(*skin_, SKIN_START);  // (20, 265)
    const Case cases[] = {
        {"room to the right and below", Rect{0, 0, 400, 300}, c.x + 10, c.y + 10},
        {"by the right edge", Rect{0, 0, 100, 300}, 100 - 84 - 12, c.y + 10},
        {"by the bottom edge: above the pointer", Rect{0, 0, 400, 280}, c.x + 10, c.y - 10 - 14},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        win_.client = k.client;
        skin_->hover(kSkinNowhere, kSkinNowhere);
        skin_->hover(c.x, c.y);
        EXPECT_EQ(skin_->tip_rect(), (Rect{k.left, k.top, k.left + 86, k.top + 14}));
    }
}

TEST_F(SkinPlay, APressedButtonReleasedElsewhereLightsUpAgainUnderThePointer) {
    const Centre c = centre(*skin_, SKIN_START);
    skin_->press(c.x, c.y);
    skin_->release(5, 5, 50);  // the release lands beside it: the button stays pressed
    EXPECT_EQ(state(SKIN_START), SKIN_PRESSED);
    skin_->hover(c.x, c.y);
    EXPECT_EQ(state(SKIN_START), SKIN_LIT);
    EXPECT_EQ(surface_pixel(c.x, c.y), 0x0000C0u);
}

TEST_F(SkinPlay, TheOnceASecondCheckClearsHighlightsOverTheBoardOrOffTheWindow) {
    struct Case {
        const char* name;
        int x, y;
        bool cleared;
    };
    const Case cases[] = {
        {"on the frame", 5, 5, false},       {"on the board's edge", 10, 30, false},
        {"on the board", 100, 100, true},    {"right of the window", 401, 5, true},
        {"above the window", 5, -1, true},   {"on the window's far corner", 400, 300, false},
    };
    const Centre c = centre(*skin_, SKIN_START);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        skin_->hover(c.x, c.y);
        skin_->hover_check(k.x, k.y);
        EXPECT_EQ(state(SKIN_START), k.cleared ? SKIN_NORMAL : SKIN_LIT);
        EXPECT_EQ(skin_->tip_rect().empty(), k.cleared);
        skin_->hover(kSkinNowhere, kSkinNowhere);
    }
}

TEST_F(SkinPlay, DraggingMovesTheWindowByThePointersWayFromThePress) {
    const Centre c = centre(*skin_, SKIN_START);
    for (Point p : {Point{5, 5}, Point{c.x, c.y}}) {  // anywhere, a button too
        win_.moves.clear();
        skin_->press(p.x, p.y);
        skin_->drag(p.x, p.y);
        skin_->drag(p.x + 30, p.y - 7);
        skin_->drag(p.x - 2, p.y);
        EXPECT_EQ(win_.moves, (std::vector<Point>{{30, -7}, {-2, 0}}));
        skin_->release(p.x, p.y, 500);
    }
}

TEST_F(SkinTest, ElementsAreDrawnOverTheBackgroundWithWhiteSeeThrough) {
    background();
    // Red with a white border; pressed: white with a green dot, so the red must go.
    picture("exit_0", 10, 10, [](int x, int y) { return x == 0 || y == 0 ? 0xFFFFFFu : 0xC00000u; });
    picture("exit_1", 10, 10, 0x00C000u);
    picture("exit_2", 10, 10, [](int x, int y) { return x == 5 && y == 5 ? 0x00F000u : 0xFFFFFFu; });
    description("win 0 0\ngame 10 30 300 200\nexit 100 100\n");
    ASSERT_TRUE(start());
    const uint32_t bg_edge = 0x203040 + (100 % 7) + (100 % 5) * 256, bg_inner = 0x203040 + (102 % 7) + (102 % 5) * 256;
    EXPECT_EQ(surface_pixel(100, 100), bg_edge);
    EXPECT_EQ(surface_pixel(102, 102), 0xC00000u);
    skin_->press(103, 103);
    EXPECT_EQ(surface_pixel(102, 102), bg_inner);
    EXPECT_EQ(surface_pixel(105, 105), 0x00F000u);
    EXPECT_EQ(win_.shown.back(), (Rect{100, 100, 110, 110}));
}

// The tip box lies beside the pointer: over the end of its own button, and here over the
// display the button steps. A click draws both anew, and the tip stays whole on top of them (a
// clicked button once drew over the tip's left edge and first character); when the tip goes,
// what it gives back is their new pictures, not the ones from before the click.
TEST_F(SkinTest, ATipStaysWholeOverAClickedButtonAndGivesBackWhatLiesUnderItNow) {
    background();
    button("num_dn", 48, 48);
    picture("num_20", 60, 30, 0x202000u);
    picture("num_50", 60, 30, 0x505000u);
    description("win 0 0\ngame 10 10 50 50\nnum_dn 100 100 ピースを\\n減らす\nnum 150 130 2 20 50\n");
    s_.piece_num = 50;
    ASSERT_TRUE(start());
    auto pixels = [this](const Rect& r) {
        std::vector<uint32_t> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) out.push_back(surface_pixel(x, y));
        return out;
    };
    auto all = [&](const Rect& r, uint32_t colour) {
        for (uint32_t p : pixels(r))
            if (p != colour) return false;
        return true;
    };
    const int x = 124, y = 124;  // the button's centre
    skin_->hover(x, y);
    // Two lines of 84 and 63 pixels, 14 apart: the box is 86 x 28, 10 pixels right of and below
    // the pointer, over the button's last 14 columns and rows and the display's left part.
    const Rect tip = skin_->tip_rect();
    ASSERT_EQ(tip, (Rect{134, 134, 220, 162}));
    const std::vector<uint32_t> seen = pixels(tip);
    ASSERT_EQ(seen[0], 0u);                      // the frame's top-left corner
    ASSERT_EQ(seen[size_t(14 * 86 + 0)], 0u);    // its left edge, over the button
    ASSERT_EQ(seen[size_t(3 * 86 + 5)], 0xFFFFFFu);

    skin_->press(x, y);
    EXPECT_EQ(skin_->element(SKIN_NUM_DN).current, SKIN_PRESSED);
    EXPECT_EQ(s_.piece_num, 20);
    EXPECT_TRUE(pixels(tip) == seen) << "the tip changed under the pressed button";
    skin_->release(x, y, 50);
    EXPECT_EQ(skin_->element(SKIN_NUM_DN).current, SKIN_LIT);
    EXPECT_TRUE(pixels(tip) == seen) << "the tip changed under the released button";
    // What was shown covers the tip's part over the button.
    EXPECT_EQ(win_.shown.back(), skin_->element(SKIN_NUM_DN).rect());

    skin_->hover(5, 5);  // off every button: the tip goes
    EXPECT_TRUE(skin_->tip_rect().empty());
    EXPECT_TRUE(all(skin_->element(SKIN_NUM_DN).rect(), 0x000080u)) << "the button is not all its normal picture";
    EXPECT_TRUE(all(skin_->element(SKIN_NUM).rect(), 0x202000u)) << "the display is not all its new value's picture";
}
