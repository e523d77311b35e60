// The game's keys on the main window, by virtual-key code (letters as their upper-case ASCII
// code, Shift 16, Ctrl 17, Esc 27, Space 32, F1 112). The window turns its key events into these
// calls; what each key does is decided here.
//   Shift   the guide shows the held piece's place while held (guide mode 2)
//   Ctrl    marked pieces move with the held one while held (the mmove setting)
//   F1      the guide shows the position map while held
//   Esc     closes the main window, saving an unfinished game without asking
//   Space   the view jumps to the next piece not yet seen (a tour of the desk)
//   R G B W Z   the colour of the cut lines over the finished-picture backdrop
//   Ctrl with + (or =), - and 0, on the main keys or the keypad: the board's zoom one step up,
//           one step down, back to 100 % (play/zoom.h)
#pragma once

#include "play/game.h"

enum : int { VK_SHIFT = 16, VK_CONTROL = 17, VK_ESCAPE = 27, VK_SPACE = 32, VK_F1 = 112 };
// The zoom keys: + (with =) and - of the main keys and the keypad, 0 of both.
enum : int { VK_OEM_PLUS = 187, VK_OEM_MINUS = 189, VK_ADD = 107, VK_SUBTRACT = 109, VK_NUMPAD0 = 96 };

// Whether the key is one of the game's (the window hands these to the game even while one of
// its own controls has the focus).
bool is_game_key(int vk);

enum class KeyResult { ignored, handled, close_window };

// A key went down; repeat: it is held and the system repeats it.
KeyResult game_key_down(Game& g, int vk, bool repeat);
// A key went up; repeat: a release of the system's key repeat, not the real one.
KeyResult game_key_up(Game& g, int vk, bool repeat);

// The main window lost the keyboard (a dialog, a menu's box or another window took it): the
// keys held are let go, as their releases will reach that window instead. Without this a Ctrl
// held for Ctrl+O stayed held after the dialog, and every later drag took pieces along and
// a plain - zoomed out.
void release_game_keys(Game& g);

// The Space key's tour: the view shows the next piece not yet seen; after the last one the tour
// starts over with the pieces out of view.
void show_next_piece(Game& g);
