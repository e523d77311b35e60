// Reading the skin description: element lines of every kind, the displays' values against the
// menu's, missing pictures, the end mark, the fall-back to the normal frame, and numbers beyond
// any window.
#include <limits>

#include "settings/rc_text.h"
#include "skin_fixture.h"

namespace {
const char* kNumRefused = "numのピース数はメニューで選択可能な値を指定してください。";
const char* kSzRefused = "szの拡大縮小サイズはメニューで選択可能な値を指定してください。";
const char* kFallback = "スキンを使えないため";
}  // namespace

TEST_F(SkinTest, ElementLines) {
    struct Case {
        const char* name;
        std::string text;
        std::function<void(SkinTest&)> files;  // pictures beyond background and board
        int piece_num = 20;
        std::vector<std::string> messages;  // in order
        std::function<void(const Skin&, const Settings&)> check;
    };
    const Case cases[] = {
        {"an exit line with no text",
         "exit 380 5\n", [](SkinTest& t) { t.button("exit", 16, 12); }, 20, {},
         [](const Skin& k, const Settings&) {
             const SkinElement& e = k.element(SKIN_EXIT);
             EXPECT_EQ(e.enabled, 1);
             EXPECT_EQ((Rect{e.x, e.y, e.right, e.bottom}), (Rect{380, 5, 396, 17}));
             EXPECT_EQ(e.count, 3);
             for (int s = 0; s < 3; ++s) {
                 ASSERT_TRUE(e.bitmaps[size_t(s)]);
                 EXPECT_EQ(e.values[size_t(s)], s);
             }
             EXPECT_EQ(e.bitmaps[2]->row(0)[0] & 0xFFFFFF, 0x0000F0u);
             EXPECT_EQ(e.text, "");
         }},
        {"a button's tip text",
         "num_up 10 20 ピースを\\n増やす\n", [](SkinTest& t) { t.button("num_up"); }, 20, {},
         [](const Skin& k, const Settings&) { EXPECT_EQ(k.element(SKIN_NUM_UP).text, "ピースを\\n増やす"); }},
        {"a num display starts at the piece count",
         "num 10 250 3 20 50 100 枚数\n",
         [](SkinTest& t) { for (int v : {20, 50, 100}) t.picture("num_" + std::to_string(v), 30, 14, 0x112233); },
         50, {},
         [](const Skin& k, const Settings& s) {
             const SkinElement& e = k.element(SKIN_NUM);
             EXPECT_EQ(e.enabled, 1);
             EXPECT_EQ(e.count, 3);
             EXPECT_EQ(e.current, 1);
             EXPECT_EQ(e.text, "枚数");
             EXPECT_EQ(s.piece_num, 50);
         }},
        {"a piece count the display lacks becomes its first value",
         "num 0 0 2 20 50\n",
         [](SkinTest& t) { for (int v : {20, 50}) t.picture("num_" + std::to_string(v), 30, 14, 0x112233); },
         75, {},
         [](const Skin& k, const Settings& s) {
             EXPECT_EQ(k.element(SKIN_NUM).current, 0);
             EXPECT_EQ(s.piece_num, 20);
         }},
        {"a num value the menu does not offer",
         "num 0 0 2 20 30\n",
         [](SkinTest& t) { t.picture("num_20", 30, 14, 0x112233); t.picture("num_30", 30, 14, 0x112233); },
         50, {kNumRefused},
         [](const Skin& k, const Settings& s) {
             EXPECT_EQ(k.element(SKIN_NUM).enabled, 0);
             EXPECT_EQ(s.piece_num, 50);
         }},
        {"a size value the menu does not offer", "sz 0 0 1 250\n", [](SkinTest&) {}, 20, {kSzRefused},
         [](const Skin& k, const Settings&) { EXPECT_EQ(k.element(SKIN_SZ).enabled, 0); }},
        {"more than ten values: the first ten, and the text after all of them",
         "sz 0 0 11 0 200 300 400 500 600 700 800 900 1000 1000 大きさ\n",
         [](SkinTest& t) { for (int v : kStretchSizes) t.picture("sz_" + std::to_string(v), 30, 14, 0x112233); },
         20, {},
         [](const Skin& k, const Settings&) {
             const SkinElement& e = k.element(SKIN_SZ);
             EXPECT_EQ(e.count, 10);
             EXPECT_EQ(e.values[9], 1000);
             EXPECT_EQ(e.text, "大きさ");
         }},
        {"a missing picture disables its element only",
         "view 10 10 一覧\nstart 40 10\nfix_a 5 5 飾り\n",
         [](SkinTest& t) {
             t.picture("view_0", 20, 10, 0x000080);
             t.picture("view_2", 20, 10, 0x000080);
             t.button("start");
             t.picture("fix_a_0", 8, 8, 0x445566);
         },
         20, {"skin\\view_1.bmpが見つかりません。"},
         [](const Skin& k, const Settings&) {
             EXPECT_EQ(k.element(SKIN_VIEW).enabled, 0);
             EXPECT_EQ(k.element(SKIN_START).enabled, 1);
             EXPECT_EQ(k.element(SKIN_FIX_A).enabled, 1);
             EXPECT_EQ(k.element(SKIN_FIX_A).text, "飾り");
         }},
        {"lines after /end are not read",
         "start 40 10\n/end\nexit 380 5\n", [](SkinTest& t) { t.button("start"); t.button("exit"); }, 20, {},
         [](const Skin& k, const Settings&) {
             EXPECT_EQ(k.element(SKIN_START).enabled, 1);
             EXPECT_EQ(k.element(SKIN_EXIT).enabled, 0);
         }},
        {"unknown words, comments and the unused names leave their lines unread",
         "# exit 1 1\nexits 1 1\n 1 2\nguide 5 6 7 8\n", [](SkinTest& t) { t.button("exit"); }, 20, {},
         [](const Skin& k, const Settings&) {
             EXPECT_EQ(k.element(SKIN_EXIT).enabled, 0);
             EXPECT_EQ(k.element(SKIN_GUIDE).rect(), (Rect{5, 6, 12, 14}));
             EXPECT_EQ(k.element(3).enabled, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        s_.piece_num = c.piece_num;
        background();
        c.files(*this);
        description("win 0 0\ngame 10 30 300 200\n" + c.text);
        EXPECT_TRUE(start());
        EXPECT_EQ(host_.texts, c.messages);
        for (const std::string& cap : host_.captions) EXPECT_EQ(cap, "pelto");
        c.check(*skin_, s_);
    }
}

TEST_F(SkinTest, FrameAndBoardFromBackgroundAndGameRectangle) {
    background();
    description("win 0 0\ngame 10 30 300 200\n");
    s_.win_left = 70;
    s_.win_top = 40;
    ASSERT_TRUE(start());
    Rect frame;
    ASSERT_TRUE(skin_->frame_rect(frame));
    EXPECT_EQ(frame, (Rect{70, 40, 470, 340}));
    EXPECT_EQ(skin_->board_rect(), (Rect{10, 30, 311, 231}));
    // The surface is the screen's size, the background drawn at its top left, white beyond it.
    ASSERT_TRUE(skin_->surface());
    EXPECT_EQ(skin_->surface()->width(), 640);
    EXPECT_EQ(surface_pixel(0, 0), 0x203040u);
    EXPECT_EQ(surface_pixel(450, 10), 0xFFFFFFu);
}

TEST_F(SkinTest, WithoutAUsableBackgroundTheNormalFrameStaysAndThePlayerIsTold) {
    struct Case {
        const char* name;
        int skin_setting;
        const char* text;  // nullptr: no description file
        bool background_picture;
        std::vector<std::string> messages;  // beginnings, in order
    };
    const Case cases[] = {
        {"skin off: nothing is read", 0, "win 0 0\ngame 1 1 10 10\n", true, {}},
        {"no description file", 1, nullptr, true, {kFallback}},
        {"no win line", 1, "game 1 1 10 10\n", true, {kFallback}},
        {"the background's picture missing", 1, "win 0 0\ngame 1 1 10 10\n", false,
         {"skin\\win_0.bmpが見つかりません。", kFallback}},
        {"no board rectangle", 1, "win 0 0\n", true, {kFallback}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        s_.skin = c.skin_setting;
        if (c.background_picture) background();
        if (c.text) description(c.text);
        EXPECT_FALSE(start());
        EXPECT_FALSE(skin_->active());
        ASSERT_EQ(host_.texts.size(), c.messages.size());
        for (size_t i = 0; i < c.messages.size(); ++i) EXPECT_EQ(host_.texts[i].rfind(c.messages[i], 0), 0u) << host_.texts[i];
        Rect r;
        EXPECT_FALSE(skin_->frame_rect(r));
        EXPECT_EQ(skin_->surface(), nullptr);
        // Out of force the skin answers every count as it is and ignores the pointer.
        EXPECT_EQ(skin_->set_num(75), 75);
        skin_->press(1, 1);
        skin_->hover(1, 1);
        EXPECT_TRUE(win_.shown.empty());
    }
}

// Numbers no window can have: a line with a position or size beyond ±32767 is refused and told,
// as a line with a missing picture is, instead of overflowing the sums of its edges. A refused
// "win" or "game" line leaves the normal frame.
TEST_F(SkinTest, HostileNumbersRefuseTheirLine) {
    const std::string kRange = " から 32767 までの数で指定してください。";
    struct Case {
        const char* name;
        std::string text;
        std::function<void(SkinTest&)> files;  // pictures beyond background and board
        bool active;
        std::vector<std::string> messages;  // in order
        int element;                        // the element of the line
        bool enabled;
    };
    const auto none = [](SkinTest&) {};
    const auto exit_pictures = [](SkinTest& t) { t.button("exit", 16, 12); };
    const Case cases[] = {
        {"the issue's board rectangle", "game 2147483647 52 847 528\n", none, false,
         {"gameの位置と大きさは -32767" + kRange, kFallback}, SKIN_GAME, false},
        {"a board top at the limit", "game 10 2147483647 300 200\n", none, false,
         {"gameの位置と大きさは -32767" + kRange, kFallback}, SKIN_GAME, false},
        {"a board width at the limit", "game 10 30 2147483647 200\n", none, false,
         {"gameの位置と大きさは -32767" + kRange, kFallback}, SKIN_GAME, false},
        {"a board height at the lower limit", "game 10 30 300 -2147483648\n", none, false,
         {"gameの位置と大きさは -32767" + kRange, kFallback}, SKIN_GAME, false},
        {"a board one beyond the reach", "game 32768 30 300 200\n", none, false,
         {"gameの位置と大きさは -32767" + kRange, kFallback}, SKIN_GAME, false},
        {"the background far right", "win 2147483647 0\n", none, false,
         {"winの位置は -32767" + kRange, kFallback}, SKIN_WIN, false},
        {"the background far up", "win 0 -2147483648\n", none, false,
         {"winの位置は -32767" + kRange, kFallback}, SKIN_WIN, false},
        {"a button far right", "exit 2147483647 5\n", exit_pictures, true,
         {"exitの位置は -32767" + kRange}, SKIN_EXIT, false},
        {"a button far down", "exit 5 2147483600\n", exit_pictures, true,
         {"exitの位置は -32767" + kRange}, SKIN_EXIT, false},
        {"a decoration", "fix_a -2147483648 0 飾り\n", [](SkinTest& t) { t.picture("fix_a_0", 8, 8, 0x445566); },
         true, {"fix_aの位置は -32767" + kRange}, SKIN_FIX_A, false},
        {"the guide rectangle", "guide 1 1 2147483647 2147483647\n", none, true,
         {"guideの位置と大きさは -32767" + kRange}, SKIN_GUIDE, false},
        {"a display", "num 2147483647 0 1 20\n", [](SkinTest& t) { t.picture("num_20", 30, 14, 0x112233); },
         true, {"numの位置は -32767" + kRange}, SKIN_NUM, false},
        {"a position at the reach is taken", "exit 32767 -32767\n", exit_pictures, true, {}, SKIN_EXIT, true},
        {"a rectangle at the reach is taken", "guide -32767 -32767 32767 32767\n", none, true, {}, SKIN_GUIDE,
         true},
        {"a count of two thousand million values ends with the line",
         "sz 0 0 2147483647 0 200 300 400 500 600 700 800 900 1000\n",
         [](SkinTest& t) { for (int v : kStretchSizes) t.picture("sz_" + std::to_string(v), 30, 14, 0x112233); },
         true, {}, SKIN_SZ, true},
        {"a picture wider than any window", "exit 5 5\n",
         [](SkinTest& t) {
             t.picture("exit_0", 32768, 1, 0x000080);
             t.picture("exit_1", 16, 12, 0x000080);
             t.picture("exit_2", 16, 12, 0x000080);
         },
         true, {"skin\\exit_0.bmpは大きすぎます（幅と高さは 32767 画素までにしてください）。"}, SKIN_EXIT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        background();
        c.files(*this);
        description("win 0 0\ngame 10 30 300 200\n" + c.text);
        EXPECT_EQ(start(), c.active);
        ASSERT_EQ(host_.texts.size(), c.messages.size());
        for (size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(host_.texts[i].rfind(c.messages[i], 0), 0u) << host_.texts[i];
        for (const std::string& cap : host_.captions) EXPECT_EQ(cap, "pelto");
        EXPECT_EQ(skin_->element(c.element).enabled, c.enabled ? 1 : 0);
        if (!c.active) continue;
        // The rest of the skin plays: its frame, the board, the pointer over the far corners.
        Rect frame;
        ASSERT_TRUE(skin_->frame_rect(frame));
        EXPECT_EQ(frame, (Rect{0, 0, 400, 300}));
        EXPECT_EQ(skin_->board_rect(), (Rect{10, 30, 311, 231}));
        for (const int v : {-32767, 0, 32767}) {
            skin_->hover(v, v);
            skin_->hover_check(v, -v);
            skin_->press(v, v);
            skin_->release(v, v, 0);
        }
    }
}

// A stored window place at the end of the int range: the frame keeps the background's size and
// moves back so that its far edge fits.
TEST_F(SkinTest, AFrameStoredAtTheEndOfTheRangeKeepsItsSize) {
    background();
    description("win 0 0\ngame 10 30 300 200\n");
    s_.win_left = std::numeric_limits<int32_t>::max();
    s_.win_top = std::numeric_limits<int32_t>::max() - 10;
    ASSERT_TRUE(start());
    Rect frame;
    ASSERT_TRUE(skin_->frame_rect(frame));
    EXPECT_EQ(frame.width(), 400);
    EXPECT_EQ(frame.height(), 300);
    EXPECT_EQ(frame.right, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(frame.bottom, std::numeric_limits<int32_t>::max());
}

// A "game" rectangle reaching past the window's picture is cut back to it, so the board ends
// at the window's edge instead of covering every button and the place for a right click (and
// making a desk as large as the rectangle). The board takes in the rectangle's right and bottom
// edges: they end on the picture's last column and row. The picture is 400 x 300.
TEST_F(SkinTest, TheBoardRectangleIsCutBackToTheWindowsPicture) {
    const std::string kRange = "gameの位置と大きさは -32767 から 32767 までの数で指定してください。";
    struct Case {
        const char* name;
        const char* game;
        bool active;
        Rect board;                         // when active
        std::vector<std::string> messages;  // beginnings, in order
    };
    const Case cases[] = {
        {"inside: as written", "game 16 52 300 200", true, {16, 52, 317, 253}, {}},
        {"to the picture's last column and row: as written", "game 0 0 399 299", true, {0, 0, 400, 300}, {}},
        {"the picture's size: one less each way", "game 0 0 400 300", true, {0, 0, 400, 300}, {}},
        {"far past the right and bottom", "game 16 52 30000 30000", true, {16, 52, 400, 300}, {}},
        {"hanging over the left and top", "game -20 -10 100 100", true, {0, 0, 81, 91}, {}},
        {"past every edge", "game -100 -100 1000 1000", true, {0, 0, 400, 300}, {}},
        {"beside the picture: no board", "game 500 10 50 50", false, {}, {kFallback}},
        {"above the picture: no board", "game 10 -300 50 300", false, {}, {kFallback}},
        // The numbers are beyond any window: the line is refused and told.
        {"the issue's 100000", "game 16 52 100000 100000", false, {}, {kRange, kFallback}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        background();
        button("exit", 16, 12);
        description(std::string("win 0 0\n") + c.game + "\nexit 2 2\n");
        EXPECT_EQ(start(), c.active);
        ASSERT_EQ(host_.texts.size(), c.messages.size());
        for (size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(host_.texts[i].rfind(c.messages[i], 0), 0u) << host_.texts[i];
        if (!c.active) continue;
        EXPECT_EQ(skin_->board_rect(), c.board);
        const SkinElement& g = skin_->element(SKIN_GAME);
        EXPECT_EQ(g.right, g.x + g.w);
        EXPECT_EQ(g.bottom, g.y + g.h);
        // The frame keeps the picture's size.
        Rect frame;
        ASSERT_TRUE(skin_->frame_rect(frame));
        EXPECT_EQ(frame, (Rect{0, 0, 400, 300}));
    }
}

// A display line's count is no promise: the values are taken from the line's own words however
// many it names (a count of 2147483647 once went on reading for seconds at start). The first ten
// are kept, later ones read past so that the text word follows; a line that ends early gives
// one missing value (-1), which no menu offers.
TEST(SkinDisplayValues, TheReadingEndsWithTheLinesWords) {
    const std::vector<int> ten{0, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    std::string full;  // 260 words of one digit: a whole line of 520 bytes
    for (int i = 0; i < 260; ++i) full += "4 ";
    struct Case {
        const char* name;
        std::string rest;  // the line after the count
        int n;
        std::vector<int> values;
        int words;
        std::string after;  // the next word after the values
    };
    const Case cases[] = {
        {"as many as the count", "20 50 100 枚数", 3, {20, 50, 100}, 3, "枚数"},
        {"the issue's count", "0 200 300 400 500 600 700 800 900 1000 大きさ", 2147483647, ten, 11, ""},
        {"eleven: the eleventh read past", "0 200 300 400 500 600 700 800 900 1000 1000 大きさ", 11, ten, 11, "大きさ"},
        {"the line ends early", "20 50", 5, {20, 50, -1}, 2, ""},
        {"a word that is no number", "20 abc 50", 3, {20, -1, 50}, 3, ""},
        {"a count of 0", "20", 0, {}, 0, "20"},
        {"a negative count", "20", -2147483647 - 1, {}, 0, "20"},
        {"a whole line of values", full, 2147483647, std::vector<int>(10, 4), 260, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RC_TEXT rc(520, '#');
        rc.set_line(c.rest);
        const SkinDisplayValues read = skin_display_values(rc, c.n);
        EXPECT_EQ(read.values, c.values);
        EXPECT_EQ(read.words, c.words);
        EXPECT_EQ(rc.get_word(""), c.after);
    }
}
