// The board: game play behind the board window. The window turns its events into these calls
// (press, move, release, timer, posted messages, dropped files); the board moves, turns, flips
// and joins pieces, drags the desk, selects with a band and drives the cutting phase.
//
// Private messages that the board sends itself (select, draw, put down, turns, desk drag) are
// direct calls here, in the order the pointer handling fixes; posted ones (cutting steps,
// resize) go through BoardWindow::post and come back through on_posted.
#pragma once
#include <cstdint>
#include <string>

#include "play/game.h"

// Key flags of a pointer event, as the window system reports them after the event.
enum : unsigned { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8 };
enum class Button { left, right };

struct PointerEvent {
    Point p;             // client point
    uint32_t time = 0;   // event time in milliseconds
    unsigned keys = 0;   // MK_ flags held after the event
};

// Board creation: cut-line shapes, desk, and the first puzzle from the picture named on the
// command line (if any). screen_w/h: the screen size (the desk's default size).
void board_create(Game& g, int screen_w, int screen_h);
// Board close. Returns false when the board stays open.
bool board_close(Game& g);
// A posted private message came back with its parameters (IDM_INIT_DISP, IDM_RESIZE_BOARD,
// IDM_CONTINUE_GAME with the delete flag as wparam).
void board_posted(Game& g, int msg, intptr_t wparam = 0, intptr_t lparam = 0);
// The board's client area changed size.
void board_resized(Game& g);

void board_button_down(Game& g, Button b, const PointerEvent& e);
void board_button_up(Game& g, Button b, const PointerEvent& e);
void board_mouse_move(Game& g, const PointerEvent& e);
void board_timer(Game& g, int id);
// A file dropped on the board (the first one of the drop).
void board_drop_file(Game& g, std::string name);

// Keeps a piece's centre on the desk, so nothing lies where the player cannot reach it (a
// saved game may come from a larger desk, a cut piece may be placed beyond a small one).
void keep_on_desk(const Desk& d, Piece& p);

// The pieces' picking up, moving and band selection, in desk coordinates; moveto and mmoveto
// return the desk rectangle that changed (moveto also the held piece's rectangle before, in
// old_r), which the caller shows through the renderer (mmoveto shows it itself).
Rect select(Game& g, Point d);
Rect moveto(Game& g, Point d, Rect* old_r);
Rect mmoveto(Scene& g, Point d);
void band_select(Scene& g, const Rect* band, int dx, int dy);
