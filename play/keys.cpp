/*
 * Turns the main window's key events into game state and actions. Shift, Ctrl and F1 set flags in
 * g.keys that last until their real release, and Shift and F1 repaint the guide when they change.
 * Esc asks the window to close, Space steps the view tour, the letter keys set the line colour and
 * Ctrl with a zoom key changes the board's zoom. is_game_key lists exactly the keys game_key_down
 * switches on.
 */
#include "play/keys.h"

#include "presentation/background.h"
#include "presentation/desk.h"
#include "play/zoom.h"

bool is_game_key(int vk) {
    switch (vk) {
    case VK_SHIFT: case VK_CONTROL: case VK_F1: case VK_ESCAPE: case VK_SPACE:
    case 'R': case 'G': case 'B': case 'W': case 'Z': return true;
    case VK_OEM_PLUS: case VK_OEM_MINUS: case VK_ADD: case VK_SUBTRACT: case '0': case VK_NUMPAD0: return true;
    default: return false;
    }
}

namespace {
// Ctrl with a zoom key: the zoom changes around the window's centre. Ignored without Ctrl.
KeyResult zoom_key(Game& g, int vk) {
    if (!g.keys.ctrl) return KeyResult::ignored;
    const Point centre = board_centre(g);
    // Any other key here is '0' or keypad 0, which resets to 100 %; all three keep the client
    // centre in place.
    if (vk == VK_OEM_PLUS || vk == VK_ADD) step_board_zoom(g, +1, centre);
    else if (vk == VK_OEM_MINUS || vk == VK_SUBTRACT) step_board_zoom(g, -1, centre);
    else set_board_zoom(g, 100, centre);
    return KeyResult::handled;
}
}  // namespace

void show_next_piece(Game& g) {
    if (!g.jig || !g.win) return;
    // tour_reset goes in and comes back out: the jig's tour says whether the next Space starts a
    // new round.
    g.board.tour_reset = g.jig->show_next_piece(g.board.tour_reset);
    clamp_view(g);
    jig_disp(g, nullptr);
    // Paints at once rather than waiting for the next display frame.
    g.win->repaint_now();
}

KeyResult game_key_down(Game& g, int vk, bool repeat) {
    switch (vk) {
    case VK_SHIFT:
        g.keys.shift = 1;
        // Repeated presses change nothing shown, so only the first repaints the guide.
        if (!repeat) g.repaint_guide();
        return KeyResult::handled;
    case VK_CONTROL: g.keys.ctrl = 1; return KeyResult::handled;
    case VK_F1:
        if (g.keys.f1 == 0) {
            g.keys.f1 = 1;
            g.repaint_guide();
        }
        return KeyResult::handled;
    case VK_ESCAPE:
        g.keys.quick_exit = 1;
        return KeyResult::close_window;
    case VK_SPACE: show_next_piece(g); return KeyResult::handled;
    case 'R': case 'G': case 'B': case 'W': case 'Z':
        line_colour_key(g, char(vk));
        return KeyResult::handled;
    case VK_OEM_PLUS: case VK_OEM_MINUS: case VK_ADD: case VK_SUBTRACT: case '0': case VK_NUMPAD0:
        return zoom_key(g, vk);
    default: return KeyResult::ignored;
    }
}

KeyResult game_key_up(Game& g, int vk, bool repeat) {
    switch (vk) {
    // A held key repeats as press and release pairs: only the real release ends the guide's
    // outline or map.
    case VK_SHIFT:
        if (repeat) return KeyResult::handled;
        g.keys.shift = 0;
        g.repaint_guide();
        return KeyResult::handled;
    case VK_CONTROL: g.keys.ctrl = 0; return KeyResult::handled;
    case VK_F1:
        if (repeat) return KeyResult::handled;
        g.keys.f1 = 0;
        g.repaint_guide();
        return KeyResult::handled;
    default: return KeyResult::ignored;
    }
}

void release_game_keys(Game& g) {
    // Read before clearing: only a held Shift or F1 changed the guide, so Ctrl alone needs no
    // repaint.
    const bool guide = g.keys.shift || g.keys.f1;
    g.keys.shift = 0;
    g.keys.ctrl = 0;
    g.keys.f1 = 0;
    if (guide) g.repaint_guide();
}
