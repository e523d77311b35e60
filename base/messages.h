// The private window messages, timer ids and web-link command ids of the game program.
//
// Every number lies in one block starting at 0xF400, so the windows agree on them and none
// collides with a menu command or a system message. Numbers of the block not named here are
// unused. Messages carry a client point packed like a mouse message's (x in the low 16 bits,
// y in the high 16 bits, each signed); make_point_param / point_param_x / point_param_y do that.
#pragma once
#include <cstdint>

using MessageId = uint32_t;

inline constexpr MessageId IDM_BLOCK_FIRST = 0xF400;

// ---- Private messages ----
// Posted to the board: one cutting step; when every piece is cut, the start of play.
inline constexpr MessageId IDM_INIT_DISP = 0xF400;
// Sent by the board to itself while pointer input is handled (wParam 0 unless told, lParam the
// packed client point).
inline constexpr MessageId IDM_SELECT = 0xF403;       // first button press; wParam: key flags
inline constexpr MessageId IDM_SELECT_END = 0xF404;   // last release while a piece is held
inline constexpr MessageId IDM_P90_KAITEN = 0xF405;   // short left click: turn +90 degrees
inline constexpr MessageId IDM_M90_KAITEN = 0xF406;   // short right click: turn -90 degrees
inline constexpr MessageId IDM_REV = 0xF407;          // short click with both buttons: flip
inline constexpr MessageId IDM_DRAW = 0xF408;         // pointer move while a piece is held
inline constexpr MessageId IDM_MOVE_SCREEN = 0xF409;  // pointer move, right button, no piece
// Posted to the board: rebuild the puzzle from the saved game; wParam 1 for the start-up offer
// (the file then follows the game in play and goes when the player declines it or finishes), 0
// for a file the player picked (followed, never deleted).
inline constexpr MessageId IDM_CONTINUE_GAME = 0xF40A;
// Posted by the main window to the board after a size change: fit the board to the client area.
inline constexpr MessageId IDM_RESIZE_BOARD = 0xF417;
// Posted to a tray: take the piece; wParam its group number, lParam the drop point in board
// client coordinates.
inline constexpr MessageId IDM_TRAY_PUT = 0xF41A;
// Sent by the board to the browser on every pointer move: drop the hover highlight.
inline constexpr MessageId IDM_VIEW_MOUSE_OUT = 0xF41C;
// Posted by the browser to the board: a thumbnail was chosen.
inline constexpr MessageId IDM_VIEW_END = 0xF500;

// ---- Timer ids (the id arrives as the timer event's wParam) ----
inline constexpr MessageId IDT_CLOCK = 0xF402;        // board: play clock
inline constexpr MessageId IDT_FRAME_CLOCK = 0xF418;  // main window: skin hover check
inline constexpr MessageId IDT_AUTOSAVE = 0xF419;     // board: autosave of the game in play
inline constexpr MessageId IDT_TRAY_SCROLL = 0xF41B;  // tray: scrolling
inline constexpr MessageId IDT_VIEW_LOAD = 0xF501;    // browser: thumbnail hand-over
inline constexpr MessageId IDT_VIEW_INTRO = 0xF504;   // browser: opening animation
inline constexpr MessageId IDT_VIEW_SCROLL = 0xF505;  // browser: arrow scrolling

// Timer periods in milliseconds.
inline constexpr int IDT_CLOCK_MS = 1000;
inline constexpr int IDT_FRAME_CLOCK_MS = 1000;
inline constexpr int IDT_TRAY_SCROLL_MS = 15;
inline constexpr int IDT_VIEW_LOAD_MS = 100;
inline constexpr int IDT_VIEW_INTRO_MS = 400;
inline constexpr int IDT_VIEW_SCROLL_MS = 200;

// ---- Web-link menu commands: IDM_WEB_FIRST + link index, one per configured link 0..9 ----
inline constexpr MessageId IDM_WEB_FIRST = 0xF40C;
inline constexpr int kWebCommandCount = 10;
inline constexpr MessageId IDM_WEB_LAST = IDM_WEB_FIRST + kWebCommandCount - 1;  // 0xF415
constexpr MessageId web_command(int index) { return IDM_WEB_FIRST + MessageId(index); }
// The link index of a command id, or -1 when the id is not a web-link command.
constexpr int web_index(MessageId id) {
    return id >= IDM_WEB_FIRST && id <= IDM_WEB_LAST ? int(id - IDM_WEB_FIRST) : -1;
}

// ---- Point parameters ----
constexpr uint32_t make_point_param(int x, int y) {
    return (uint32_t(uint16_t(int16_t(x)))) | (uint32_t(uint16_t(int16_t(y))) << 16);
}
constexpr int point_param_x(uint32_t lparam) { return int16_t(uint16_t(lparam & 0xFFFF)); }
constexpr int point_param_y(uint32_t lparam) { return int16_t(uint16_t(lparam >> 16)); }
