// Sound effects: which request reaches the sound device at each game event, in which order
// relative to what the event does, with which flags; the looping sound of a drag and its stop
// on release; silence while sound effects are off; the one-sound-at-a-time rule of the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/board.h"
#include "base/messages.h"
#include "play/sound_channel.h"
#include "play/turning.h"
#include "recording_sound.h"
#include "settings/textfile.h"
#include "test_joining_game.h"

namespace {
using Files = std::vector<std::string>;

TEST(PlaySound, FollowsTheSettingTheTableAndItsFlags) {
    struct Case {
        const char* name;
        int sound_setting;
        const char* line;  // the table's line for the slot played
        int slot;
        Files want;
        SoundFlags flags;
        int looping_after;
    } cases[] = {
        {"plays the slot's file", 1, "joint 0 0 0 snap.wav", SND_JOINT, {"snap.wav"}, {}, 0},
        {"stop request", 1, "", SND_STOP, {"stop"}, {}, 0},
        {"sound off plays nothing", 0, "joint 0 0 0 snap.wav", SND_JOINT, {}, {}, 0},
        {"sound off does not even stop", 0, "", SND_STOP, {}, {}, 0},
        {"sound off starts no loop", 0, "move 0 0 1 m.wav", SND_MOVE, {}, {}, 0},
        {"file none is silent", 1, "joint 1 1 1 none", SND_JOINT, {}, {}, 0},
        {"None is a file name", 1, "joint 0 0 0 None", SND_JOINT, {"None"}, {}, 0},
        {"every flag at 1", 1, "sel 1 1 1 c.wav", SND_SEL, {"c.wav"}, {true, true, true}, 1},
        {"flags other than 1 are off", 1, "sel 2 -1 11 c.wav", SND_SEL, {"c.wav"}, {}, 0},
        {"loop alone marks the loop", 1, "move 0 0 1 m.wav", SND_MOVE, {"m.wav"}, {false, false, true}, 1},
        {"no slot 0", 1, "", 0, {}, {}, 0},
        {"unnamed slots never play", 1, "", 14, {}, {}, 0},
        {"no slot past the table", 1, "", 21, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s;
        s.sound = c.sound_setting;
        std::string picture;
        Game g(s, picture);
        TextFile f;
        f.set_bytes(c.line);
        read_sound_table(g.sound_table, f);
        // An unnamed slot given a file still never plays: the events are slots 1 to 13.
        g.sound_table.slot(14).file = "x.wav";
        RecordingSound rec;
        g.sound = &rec;
        g.play_sound(c.slot);
        EXPECT_EQ(rec.files(), c.want);
        if (!rec.calls.empty() && c.slot != SND_STOP) {
            EXPECT_EQ(rec.calls[0].flags, c.flags);
        }
        EXPECT_EQ(g.board.looping_sound, c.looping_after);
        // Without a device the game is silent and carries on.
        g.sound = nullptr;
        g.play_sound(c.slot);
    }
}

// A puzzle in play on the fake board; every event plays a file named after it.
class SoundGame : public PlayGame {
protected:
    void start_sounding(int w, int h, int pieces) {
        start(w, h, pieces);
        s_.sound = 1;
        g_.sound_table = sounds_named_after_events();
        g_.sound = &rec_;
    }
    // The top piece laid where the pointer can take it; returns its client point.
    Point top_piece_at(RefPoint q) {
        place(jig().pmax - 1, q, 0);
        redraw_all();
        return entry(jig().pmax - 1).p->cen;
    }
    void press(Point p, uint32_t t, Button b = Button::left) {
        board_button_down(g_, b, PointerEvent{p, t, b == Button::left ? unsigned(MK_LBUTTON) : unsigned(MK_RBUTTON)});
    }
    void move(Point p, uint32_t t) { board_mouse_move(g_, PointerEvent{p, t, MK_LBUTTON}); }
    void release(Point p, uint32_t t, Button b = Button::left) { board_button_up(g_, b, PointerEvent{p, t, 0}); }
    // A press, three drag steps and a release.
    void drag_once(Point p, uint32_t t) {
        press(p, t);
        for (int k = 1; k <= 3; ++k) move(Point{p.x + 10 * k, p.y}, t + 100 * k);
        release(Point{p.x + 30, p.y}, t + 400);
    }

    RecordingSound rec_;
};

TEST_F(SoundGame, TurnAndFlipSoundBeforeTheyHappen) {
    start_sounding(240, 180, 4);
    s_.rotation = ROTATION_QUARTER;
    s_.flip = 1;
    pick(0);
    Piece& p = *entry(held_index()).p;
    rec_.probe = [&] { return std::to_string(int(std::lround(p.ang * 180 / 3.14159265358979))) + "/" + std::to_string(p.rev_flg); };
    const std::string before = rec_.probe();
    kaiten(g_, +1, {});
    const std::string turned = rec_.probe();
    kaiten(g_, -1, {});
    hanten(g_, {});
    EXPECT_EQ(rec_.with_state(), (Files{"left@" + before, "right@" + turned, "hanten@" + before}));

    // Turns and flips that the settings forbid make no sound.
    rec_.calls.clear();
    s_.rotation = ROTATION_NONE;
    s_.flip = 0;
    kaiten(g_, +1, {});
    kaiten(g_, -1, {});
    hanten(g_, {});
    EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(SoundGame, JoinSoundsBeforeTheJoinAndTheLastOneCompletesThePuzzle) {
    start_sounding(240, 120, 2);
    ASSERT_EQ(jig().pmax, 2);
    rec_.probe = [&] { return std::to_string(jig().pmax); };
    const RefPoint q{800, 600};
    place(index_of_cell(0), q, 0);
    place(index_of_cell(1), q, 0, Point{3, -2});
    redraw_all();
    pick(index_of_cell(1));
    selectend(g_, {});
    EXPECT_EQ(rec_.with_state(), (Files{"joint@2", "gm_end@1"}));
}

TEST_F(SoundGame, PickUpDragAndDeskDragSoundEachStep) {
    start_sounding(240, 180, 4);
    const Point p = top_piece_at(RefPoint{400, 300});
    drag_once(p, 1000);
    EXPECT_EQ(rec_.files(), (Files{"sel", "move", "move", "move"}));
    // The right button on the empty desk drags the desk.
    rec_.calls.clear();
    press(Point{5, 5}, 3000, Button::right);
    board_mouse_move(g_, PointerEvent{Point{15, 15}, 3100, MK_RBUTTON});
    board_mouse_move(g_, PointerEvent{Point{25, 25}, 3200, MK_RBUTTON});
    release(Point{25, 25}, 3300, Button::right);
    EXPECT_EQ(rec_.files(), (Files{"gm_draw", "gm_draw"}));
}

TEST_F(SoundGame, ALoopingDragSoundStartsOnceAndStopsOnRelease) {
    start_sounding(240, 180, 4);
    g_.sound_table.slot(SND_MOVE).loop = 1;
    const Point p = top_piece_at(RefPoint{400, 300});
    drag_once(p, 1000);
    EXPECT_EQ(rec_.files(), (Files{"sel", "move", "stop"}));
    EXPECT_EQ(g_.board.looping_sound, 0);
    // The next drag starts the loop again.
    rec_.calls.clear();
    drag_once(Point{p.x + 30, p.y}, 2000);
    EXPECT_EQ(rec_.files(), (Files{"sel", "move", "stop"}));

    // Another slot's loop also ends with the release, and "move" plays on each step because
    // it does not loop itself.
    rec_.calls.clear();
    g_.sound_table.slot(SND_MOVE).loop = 0;
    g_.sound_table.slot(SND_SEL).loop = 1;
    drag_once(Point{p.x + 60, p.y}, 3000);
    EXPECT_EQ(rec_.files(), (Files{"sel", "move", "move", "move", "stop"}));

    // Sound switched off while a loop plays: the release asks for nothing, and the loop is
    // forgotten so it is not stopped later either.
    rec_.calls.clear();
    g_.board.looping_sound = 1;
    s_.sound = 0;
    drag_once(Point{p.x + 90, p.y}, 4000);
    EXPECT_TRUE(rec_.calls.empty());
    EXPECT_EQ(g_.board.looping_sound, 0);
}

TEST_F(SoundGame, CuttingSoundsWaitThenEachStepThenPlayBegins) {
    start_sounding(240, 180, 4);
    const int pmax = jig().pmax;
    // A new puzzle of the same picture, cut step by step by the board.
    g_.jig = std::make_unique<Jig>(g_.jig_context(), path_, 5u);
    g_.win->push_wait_cursor();
    win_.post(IDM_INIT_DISP, 0, 0);
    win_.run_posted(g_);
    Files want{"gm_wait"};
    for (int k = 1; k < pmax; ++k) want.push_back("gm_load");
    want.push_back("gm_st");
    EXPECT_EQ(rec_.files(), want);
}

TEST_F(SoundGame, BoardCreationAndCloseSoundStartAndEnd) {
    start_sounding(240, 180, 4);
    Settings s = s_;
    s.autosave = 0;
    s.open_browser = 0;
    std::string no_picture;
    Game g(s, no_picture);
    g.win = &win_;
    g.sound = &rec_;
    g.sound_table = sounds_named_after_events();
    board_create(g, 800, 600);
    EXPECT_TRUE(board_close(g));
    EXPECT_EQ(rec_.files(), (Files{"start", "end"}));
}

// The device's rule, with voices that only remember whether they play.
struct FakeVoice : SoundVoice {
    bool on = false, looped = false;
    int starts = 0;
    bool playing() const override { return on; }
    void start(bool loop) override { on = true, looped = loop, ++starts; }
    void halt() override { on = false; }
};

TEST(SoundChannel, OneSoundAtATime) {
    FakeVoice a, b;
    SoundChannel ch;
    EXPECT_TRUE(ch.play(&a, {}));
    EXPECT_TRUE(a.on);
    // A new sound ends the one that plays.
    EXPECT_TRUE(ch.play(&b, {false, false, true}));
    EXPECT_FALSE(a.on);
    EXPECT_TRUE(b.on && b.looped);
    // With no-stop, a sound that plays is left alone and the new one is dropped...
    EXPECT_FALSE(ch.play(&a, {false, true, false}));
    EXPECT_TRUE(b.on);
    EXPECT_FALSE(a.on);
    // ... but plays when nothing else does.
    b.halt();
    EXPECT_TRUE(ch.play(&a, {false, true, false}));
    EXPECT_TRUE(a.on);
    // Replaying the sound that plays starts it over.
    EXPECT_TRUE(ch.play(&a, {}));
    EXPECT_EQ(a.starts, 3);
    // A sound that could not be loaded plays nothing but still ends the one that plays.
    EXPECT_FALSE(ch.play(nullptr, {}));
    EXPECT_FALSE(a.on);
    ch.play(&b, {});
    ch.stop();
    EXPECT_FALSE(b.on);
    EXPECT_EQ(ch.current(), nullptr);
    ch.stop();  // nothing plays: nothing happens
}

}  // namespace
