// The game behind the board window: what is drawn (Scene: desk, puzzle, clock, windows) with
// the pointer state, the sound and the session around it. One Game exists per program run;
// everything that plays the game takes it by reference, the drawing takes its Scene.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "construction/jig.h"
#include "play/autosave.h"
#include "play/savegame.h"
#include "play/session_state.h"
#include "play/tray.h"
#include "presentation/scene.h"
#include "play/sound.h"
#include "settings/sound_table.h"
#include "base/rect.h"

// The sound effects of game events, by slot number (1..13).
enum SoundSlot : int {
    SND_START = 1, SND_END = 2, SND_GM_ST = 3, SND_GM_END = 4, SND_RIGHT = 5, SND_LEFT = 6,
    SND_HANTEN = 7, SND_MOVE = 8, SND_JOINT = 9, SND_SEL = 10, SND_GM_DRAW = 11,
    SND_GM_WAIT = 12, SND_GM_LOAD = 13,
    SND_STOP = -1,  // stops the sound that plays
};

class PictureBrowser;  // play/picture_browser.h

// What the pointer is doing on the board, apart from holding a piece.
enum class PointerMode {
    idle,
    band,         // a selection band is dragged
    band_done,    // the band is finished: a press inside it moves the pieces it marked
    marked_move,  // the marked pieces move with the pointer
};

// Pointer input state of the board.
struct BoardState {
    int captured = 0;
    int button_state = 0;     // 0 no press, 1 one button down, 2 a second button went down
    uint32_t press_time = 0;  // event time of the press that began button state 1
    Point down;               // client point of the last press (or marked-move step)
    Point last;               // client point of the last pointer event
    int moved = 0;            // the pointer left the click distance during this hold
    PointerMode pointer_state = PointerMode::idle;
    Rect band;                // corners as given, client coordinates
    int looping_sound = 0;
    int holding = 0;          // a piece is held by the pointer (the top entry of the puzzle)
    int both_buttons = 0;     // both buttons went down in this press: drags only translate
    bool tour_reset = true;   // the next step of the space key's tour starts a new round
};

// The game: a Scene (what is drawn) with the play around it: the pointer state, the sound
// port, the session's program-wide values and the saved game in force.
struct Game : Scene {
    Game(Settings& s, std::string& picture) : Scene(s, picture) {}

    SoundPlayer* sound = nullptr; // sound effects, when installed
    SoundTable sound_table;       // which file plays at which event (all silent until read)
    TrayWindows* trays = nullptr; // the piece trays, when installed
    PictureBrowser* browser = nullptr;  // the picture browser, when installed
    BoardState board;             // pointer input
    SessionState session;

    // Seeds every new puzzle's random choices when set (tests, reproducible games); otherwise
    // each puzzle is seeded from the tick count.
    std::optional<uint32_t> seed;

    // The saved-game file in force: "PELTODT.TXT" unless the player picked another to resume.
    std::string savegame_file = "PELTODT.TXT";
    // Writes the game in play into the saved-game file as it goes (play/autosave.h).
    AutosaveState autosave;
    // A saved game read and checked before its resume was posted; the resume takes it.
    std::unique_ptr<SavedGame> resume_from;
    // Lives as long as the game: the emergency save registered for this game holds it weakly,
    // so a game that is gone is never saved.
    std::shared_ptr<Game*> emergency_token;

    // Every sound effect of the game goes through here: plays the sound table's slot (1..13)
    // as its flags say, or stops the sound with -1; nothing at all while the `sound` setting is
    // FALSE (play/sound.cpp).
    void play_sound(int slot);

    // A puzzle is in play once all its pieces are cut.
    bool in_play() const { return jig && jig->pmax > 0 && jig->cut_count >= jig->pmax; }

    // Whether the pointer holds the top piece of the puzzle (the guide outlines it).
    bool piece_held() const override { return board.holding != 0; }

    JigContext jig_context() {
        JigContext c{settings, lines, desk};
        c.near_black = desk.near_black;
        c.near_white = desk.near_white;
        return c;
    }
};

// The pointer lets go of the held piece (a press also begins by letting go of any): the
// renderer drops what it kept for the hold.
inline void end_hold(Game& g) {
    g.board.holding = 0;
    renderer(g).hold_ended(g);
}

// Keeps the view inside the desk for the board window as it is now.
inline void clamp_view(Scene& g) {
    if (g.win) g.desk.clamp_view(g.win->client_rect());
}
