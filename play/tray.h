// Piece trays: small windows beside the puzzle where the player parks single pieces. The pieces
// of a tray stand in one row of places d pixels wide; a row longer than the window turns as a
// carousel, swiped with the left button, and keeps turning at the swipe's speed until the next
// press. A piece in a tray keeps its piece-table entry with in_tray set: it is not drawn on the
// desk, hit, moved by the band or joined. Only single-cell pieces go into trays.
//
// This is the trays' game logic, free of the window system: the row, its geometry, the pointer
// rules, and taking pieces out onto the desk. The tray windows (play/qt/traywin.h) draw the row
// through presenters that share the puzzle presenter's piece images.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/rect.h"
#include "construction/cut.h"

struct Game;

inline constexpr int kMaxTrays = 10;

// The sizes every tray takes from the puzzle: c the larger cell side, d the place of one piece
// (2c * 0.7, rounded half away from zero), k the rows and columns of a piece image above and
// left of its place (a piece image is 2c square, its cell in the middle).
struct TrayGeometry {
    int32_t c = 0, d = 0, k = 0;
};
TrayGeometry tray_geometry(const PuzzleCore& pz);
// A new tray's client size: five places wide, one high.
Size2 tray_client_size(const TrayGeometry& t);

// Where a new tray's window (frame included, `size`) goes when no window manager places it, in
// screen coordinates: `area` is the part of the board on the screen, `taken` the windows it
// should not cover (the other trays, the picture browser). The first free place going up from
// the area's bottom-left corner, row by row, each row from left to right; when every place is
// covered, cascaded down from the area's top-left corner by the slot. Always inside the area
// as far as the window fits in it.
Point tray_place(const Rect& area, Size2 size, const std::vector<Rect>& taken, int slot);

// "トレイ<1>" .. "トレイ<10>" for slots 0 .. 9.
std::string tray_name(int slot);

struct Tray {
    int slot = 0;
    std::vector<int32_t> pieces;  // group numbers, left to right
    int32_t scroll = 0;           // pixels a full row is turned by, 0 <= scroll < count * d
    int32_t fling = 0;            // pixels per timer tick a full row keeps turning by

    // The pointer's hold on the tray.
    int pressed = -1;  // index of the piece pressed, -1 none
    Point last;
    uint32_t last_time = 0;
    int64_t move_sum = 0, time_sum = 0;

    int count() const { return int(pieces.size()); }
};

// The window title: "トレイ<n>  <count> ﾋﾟｰｽ".
std::string tray_title(const Tray& t);

// Whether the row is longer than the window (count * d >= client width): only full rows turn.
bool tray_full(const Tray& t, const TrayGeometry& g, int client_w);
// The index of the piece under tray client x, -1 for none.
int tray_piece_under(const Tray& t, const TrayGeometry& g, int client_w, int x);
// Puts pno at the piece under tray client x, or at the end of the row.
void tray_put(Tray& t, const TrayGeometry& g, int client_w, int x, int32_t pno);
// Takes the piece at index i out of the row; returns its group number.
int32_t tray_remove(Tray& t, const TrayGeometry& g, int i);
// Turns a full row by dx pixels (the pointer moving right turns the row right).
void tray_scroll(Tray& t, const TrayGeometry& g, int dx);
// The speed of a swipe: movement * 15 / time (pixels per 15 ms tick), 0 without time.
int32_t tray_fling_speed(int64_t move_sum, int64_t time_sum);

// What a tray draws, left to right: the slot image of pno from source (sx, sy) at client x.
struct TrayBlit {
    int32_t pno = 0;
    int x = 0, sx = 0, sy = 0;
};
std::vector<TrayBlit> tray_draw_plan(const Tray& t, const TrayGeometry& g, const Rect& client);

// The pointer on a tray (client coordinates, event times in milliseconds).
void tray_press(Tray& t, const TrayGeometry& g, int client_w, Point p, uint32_t time);
// A move with the left button held; true when the row turned.
bool tray_drag(Tray& t, const TrayGeometry& g, int client_w, Point p, uint32_t time);
// The release: inside the client area (edges included) a full row keeps the swipe's speed, and
// in a short row the pressed piece moves to the place released on; outside, the pressed piece
// (if any) is taken out: its index is returned, else -1.
int tray_release(Tray& t, const TrayGeometry& g, const Rect& client, Point p);
// One tick of the scroll timer; true when the row turned.
bool tray_tick(Tray& t, const TrayGeometry& g, int client_w);

// ---- the game around the trays ---------------------------------------------------------------

// The trays as the game reaches them; the program installs one (Game::trays).
class TrayWindows {
public:
    virtual ~TrayWindows() = default;
    // The tray whose window lies at board client point p, -1 for none.
    virtual int tray_at(Point board_client) const = 0;
    // Posts IDM_TRAY_PUT to the tray: the piece pno, dropped at board client point p.
    virtual void post_put(int slot, int32_t pno, Point board_client) = 0;
    // The puzzle ends: every tray is emptied (its pieces go with the puzzle) and closed.
    virtual void close_all() = 0;
};

// The held piece is put down at board client point p: a single-cell piece over a tray goes into
// it (posted), leaves the desk and the presenter redraws its rectangle. True when it went.
bool tray_take_held(Game& g, Point p);
// A piece taken from a tray lands on the desk: it leaves the tray, its grab point goes to the
// desk point under board client point p, and the presenter shows it there.
void tray_drop_on_desk(Game& g, int32_t pno, Point p);
