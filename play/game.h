// The game behind the board window: the desk, the current puzzle, the pointer state, the play
// clock and the program-wide values of a session. One Game exists per program run; everything
// that plays the game takes it by reference. The window system is reached through BoardWindow.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "construction/cutline.h"
#include "play/jig.h"
#include "presentation/desk.h"
#include "presentation/title.h"
#include "settings/settings.h"
#include "play/sound.h"
#include "settings/sound_table.h"
#include "base/rect.h"

// What the game needs from the board window and the frame around it.
class BoardWindow {
public:
    virtual ~BoardWindow() = default;
    virtual Rect client_rect() const = 0;          // the board's client rectangle
    virtual void show_now(const Rect& client) = 0;  // invalidate and paint at once
    virtual void repaint_now() = 0;                 // the whole board, at once
    virtual void invalidate() = 0;                  // the whole board, painted later
    // Posts a private message to the board with its two parameters (see play/messages.h).
    virtual void post(int msg, intptr_t wparam = 0, intptr_t lparam = 0) = 0;
    virtual void set_timer(int id, int ms) = 0;
    virtual void kill_timer(int id) = 0;
    virtual void capture_mouse() = 0;
    virtual void release_mouse() = 0;
    virtual void set_title(const std::string& text) = 0;  // the main window's title
    virtual void push_wait_cursor() = 0;
    virtual void push_arrow_cursor() = 0;
    virtual void pop_cursor() = 0;
    virtual void bring_to_front() = 0;
};

// The sound effects of game events, by slot number (1..13).
enum SoundSlot : int {
    SND_START = 1, SND_END = 2, SND_GM_ST = 3, SND_GM_END = 4, SND_RIGHT = 5, SND_LEFT = 6,
    SND_HANTEN = 7, SND_MOVE = 8, SND_JOINT = 9, SND_SEL = 10, SND_GM_DRAW = 11,
    SND_GM_WAIT = 12, SND_GM_LOAD = 13,
    SND_STOP = -1,  // stops the sound that plays
};

// The guide picture window, as the game asks for it; the program installs one (Game::guide).
// At most one guide window exists. A guide window that the player closes by hand is forgotten:
// is_open() is false afterwards, so nothing is repainted into a window that is gone, and the
// next puzzle (with the `image` setting TRUE) opens a new one.
class GuideWindow {
public:
    virtual ~GuideWindow() = default;
    // Closes the open guide window, if any, and opens a new one for g.picture_path. A picture
    // that cannot be loaded leaves no guide window (the loader has shown why).
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;
    // Paints the guide window at once, if it is open.
    virtual void repaint() = 0;
};

// Pointer input state of the board.
struct BoardState {
    int captured = 0;
    int button_state = 0;     // 0 no press, 1 one button down, 2 a second button went down
    uint32_t press_time = 0;  // event time of the press that began button state 1
    Point down;               // client point of the last press (or marked-move step)
    Point last;               // client point of the last pointer event
    int moved = 0;            // the pointer left the click distance during this hold
    int pointer_state = 0;    // 0 idle, 1 band dragged, 2 band finished, 3 marked pieces moving
    Rect band;                // corners as given, client coordinates
    int looping_sound = 0;
};

struct Game {
    Game(Settings& s, std::string& picture) : settings(s), picture_path(picture) {}

    Settings& settings;
    std::string& picture_path;    // the picture of the next puzzle
    BoardWindow* win = nullptr;   // the board window while it exists
    SoundPlayer* sound = nullptr; // sound effects, when installed
    SoundTable sound_table;       // which file plays at which event (all silent until read)
    GuideWindow* guide = nullptr; // the guide picture window, when installed

    LineTable lines;              // the edge-shape variants
    Desk desk;
    SessionState session;
    std::unique_ptr<Jig> jig;     // the current puzzle
    BoardState board;
    PlayClock clock;

    // Seeds every new puzzle's random choices when set (tests, reproducible games); otherwise
    // each puzzle is seeded from the tick count.
    std::optional<uint32_t> seed;

    // Kept by the main window.
    int ctrl_flag = 0, shift_flag = 0, f1_flag = 0, quick_exit = 0;
    // Colour of the cut lines over the finished-picture backdrop (set by the R/G/B/W/Z keys).
    COLORREF line_colour = rgb(255, 0, 0);

    // The saved-game file in force: "PELTODT.TXT" unless the player picked another to resume.
    std::string savegame_file = "PELTODT.TXT";
    // Lives as long as the game: the emergency save registered for this game holds it weakly,
    // so a game that is gone is never saved.
    std::shared_ptr<Game*> emergency_token;

    // Repaints the guide window when one is open.
    void repaint_guide() {
        if (guide && guide->is_open()) guide->repaint();
    }

    // Every sound effect of the game goes through here: plays the sound table's slot (1..13)
    // as its flags say, or stops the sound with -1; nothing at all while the `sound` setting is
    // FALSE (play/sound.cpp).
    void play_sound(int slot);

    // A puzzle is in play once all its pieces are cut.
    bool in_play() const { return jig && jig->pmax > 0 && jig->cut_count >= jig->pmax; }

    JigContext jig_context() {
        JigContext c{settings, lines, desk, session};
        c.near_black = desk.near_black;
        c.near_white = desk.near_white;
        c.screen_w = desk.screen.w;
        c.screen_h = desk.screen.h;
        return c;
    }
};
