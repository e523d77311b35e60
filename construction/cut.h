// Cutting the picture into pieces.
//
// The puzzle's scaled picture is cut along the cells' cut lines (cutline.h): a piece's picture is
// the part of the picture inside its outline, with everything outside turned pure white (the
// see-through colour of piece pictures). This file holds the part of the puzzle that cutting
// works on (PuzzleCore, which the puzzle session Jig derives from or holds), loading and scaling
// the picture (stretch), the cutting of the next piece with its random flip, angle and desk
// position (cut), and the building of piece pictures for one cell (cut_piece) and for a group of
// joined cells (joint_piece).
//
// Every picture routine here expects a picture without pure white pixels (the session cleans the
// picture before cutting); pure white inside the picture would be taken for outline.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "construction/cutline.h"
#include "construction/piece.h"
#include "construction/rng.h"
#include "graphics/bitmap.h"
#include "settings/settings.h"
#include "base/rect.h"

constexpr int kMaxPieces = 1000;

// Colours of the cutting (colour references).
constexpr COLORREF kCutWhite = rgb(255, 255, 255);  // cut lines, outside of a piece
constexpr COLORREF kCutGrey = rgb(128, 128, 128);   // neutral filler that is not white

// One entry of the puzzle's piece table `pg` (stacking order: entry 0 is drawn first).
struct PieceEntry {
    std::unique_ptr<Piece> p;  // the piece, owned
    int32_t pno = 0;           // group number; -1 in all entries before the first piece is cut
    // Offset in picture pixels from the piece's centre to the centre of the picture, in the
    // piece's unrotated frame (x right, y down); for a flipped piece diff_x0 holds width minus
    // that offset. diff_x1/diff_y1 are the copies the join test uses.
    int32_t diff_x0 = 0, diff_y0 = 0, diff_x1 = 0, diff_y1 = 0;
    int32_t joined = 0;   // 1 when the piece holds more than one cell
    int32_t seen = 0;     // visited in the current round of the space-key tour
    int32_t in_tray = 0;  // lies in a tray window
    int32_t marked = 0;   // centre lay inside the finished selection band
};
using PieceTable = std::array<PieceEntry, kMaxPieces>;

// The fields of the puzzle session (Jig) that cutting reads and writes, with the session's names.
// Allocate on the heap: the two tables are large.
struct PuzzleCore {
    CellTable pi{};                   // cells 0 .. w_num*h_num-1 are used
    PieceTable pg{};                  // entries 0 .. pmax-1 are used
    std::unique_ptr<BitMap> picture;  // the scaled picture; only its top-left width x height is cut
    int32_t width = 0, height = 0;    // picture size rounded down to whole cells (after sizing)
    int32_t w_num = 0, h_num = 0;     // grid columns and rows
    int32_t pmax = 0;                 // used piece-table entries
    int32_t cut_count = 0;            // pieces cut so far
    // Pieces are cut (and resumed) without their picture as shown (Piece::place instead of
    // render): set when what draws the puzzle renders each piece itself when it first needs it.
    bool defer_render = false;
};

// ---- loading and scaling -------------------------------------------------------------------

// The scaled size of a w x h picture for the `stretch_size` setting s: unchanged for s <= 0;
// otherwise both sides times s / (longer side), the factor rounded to a double and each product
// taken in extended precision before truncation (so 4000 x 3000 at 300 gives 299 x 224). Sides
// that would be 0 become 1.
struct Size2 {
    int32_t w = 0, h = 0;
    friend bool operator==(const Size2&, const Size2&) = default;
};
Size2 stretched_size(int32_t w, int32_t h, int32_t stretch_size);

// Jig::stretch. Loads the picture file `path` (BitMap::load; its extension is made upper case in
// the caller's string) and scales it to `stretch_size` into pz.picture, setting width and height.
// Returns 1 when loaded, 0 when the picture could not be loaded (nothing else changed then).
// A JPEG photo scaled down to half its size or less is decoded reduced by the decoder, to at
// least the scaled size; the scaled size is always taken from the size it loads at unreduced.
// With keep_loaded the picture as loaded (or decoded reduced) is also handed out there, unscaled;
// when the puzzle keeps the picture at its size, a copy, reduced to 4096 pixels on its longer
// side when it is longer (the guide shows it no larger than the screen).
// Trace: module CUT.
int stretch(PuzzleCore& pz, std::string& path, int32_t stretch_size,
            std::unique_ptr<BitMap>* keep_loaded = nullptr);

// ---- placing pieces ------------------------------------------------------------------------

// The arrangement in rows (the `seiretu` setting): slots of 2 cells x 2 cells, filling first the
// visible window area (zone 0), then the band below it (1), the band to its right (2) and the
// area to the lower right (3).
struct Arrange {
    int32_t sx = 0, sy = 0;  // slot step
    int32_t zone = 0;
    int32_t cw_right = 0, ch_bottom = 0;  // board client right and bottom at the reset (CW, CH)
    int32_t x = 0, y = 0;                 // current slot centre
};
// Starts the arrangement for cells of cw x ch on a board whose client rectangle is `client`.
void arrange_reset(Arrange& a, int32_t cw, int32_t ch, const Rect& client);
// Moves to the next slot (before each piece, the first included) and returns its centre; desk_w
// and desk_h bound the bands below and to the right.
Point arrange_next(Arrange& a, int32_t desk_w, int32_t desk_h);

// A random scatter position (five numbers from rng) in the left and upper part of the board's
// client rectangle, in desk coordinates (view = the view offset). A client area so small that a
// modulus would be 0 uses 1 for it.
Point scatter_position(Rng& rng, const Rect& client, Point view);

// What cut needs from the board and the desk.
struct CutDesk {
    Rect client;             // the board window's client rectangle now
    Point view;              // view offset; set to (0, 0) when the arrangement starts
    int32_t desk_w = 0, desk_h = 0;  // desk size
    // The board's zoom as a ratio of window pixels to desk pixels: the client rectangle shows
    // the desk from view over client * zoom_den / zoom_num desk pixels.
    int32_t zoom_num = 1, zoom_den = 1;
};

// Jig::cut, up to the drawing: on the first piece sets every entry's pno to -1 (and starts the
// arrangement); chooses the next cell (in index order when s.sort_rows, else a random cell with a
// walk to the next free one); makes entry cut_count a new Piece with that pno and raises
// cut_count; draws the flip (s.flip) and the angle (s.rotation not ROTATION_NONE) from rng; builds the
// picture (cut_piece), renders it (bevel when s.bevel; only sized when pz.defer_render) and
// centres it at the arrangement slot or a
// random scatter position. Random numbers are drawn in the order cell, flip, angle, scatter.
// Returns the new entry's index; the caller then draws the piece (its R is the desk rectangle)
// and takes over desk.view. Returns -1 and does nothing when no piece is left to cut.
// Trace: module CUT.
int cut(PuzzleCore& pz, const Settings& s, Rng& rng, Arrange& arr, CutDesk& desk);

// ---- piece pictures ------------------------------------------------------------------------

// Where the picture of cell n lies: an e x e square (e = larger of 2 cw and 2 ch) centred on
// the cell, top-left (sx0, sy0) in picture coordinates; dx, dy are the parts cut off at the
// picture's left and top border.
struct CellSquare {
    int32_t e = 0, sx0 = 0, sy0 = 0, dx = 0, dy = 0;
    int32_t x0 = 0, y0 = 0;  // the cell's top-left in picture coordinates
};
CellSquare cell_square(const PuzzleCore& pz, int n);

// The e x e picture of cell n: the picture inside the cell's outline, the outline and everything
// outside it pure white. Not mirrored. Works only on the part of the picture that reaches the
// square. nullptr when n or the puzzle is not usable. line_num: points per line (made usable).
std::unique_ptr<BitMap> cut_cell_picture(const PuzzleCore& pz, int line_num, int n);
// The same picture, made only where the cell's outline lies: the part of the e x e square that
// holds the piece, with its top-left in the square at *at (the rest of the square is white).
std::unique_ptr<BitMap> cut_cell_part(const PuzzleCore& pz, int line_num, int n, Point* at);

// Jig::cut_piece. e.p must hold a new Piece with its rev_flg set: gives it the picture of cell n
// (Piece::set_pic mirrors it when flipped) and sets e's offsets, joined = 0 and in_tray = 0.
// Does not render. Returns false (nothing changed) when n, e.p or the puzzle is not usable.
// Trace: module CUT.
bool cut_piece(const PuzzleCore& pz, int line_num, int n, PieceEntry& e);

// Where the picture of group g lies: the block of the group's cells (left, top, gw x gh pixels)
// with half a cell of margin on every side (bw x bh, top-left (sx0, sy0)); dx, dy as in
// CellSquare. found is false when no cell has pno g.
struct GroupBlock {
    bool found = false;
    int32_t min_c = 0, min_r = 0, max_c = 0, max_r = 0;  // columns and rows of the block
    int32_t left = 0, top = 0, gw = 0, gh = 0;
    int32_t bw = 0, bh = 0, sx0 = 0, sy0 = 0, dx = 0, dy = 0;
};
GroupBlock group_block(const PuzzleCore& pz, int g);

// The bw x bh picture of group g: the picture inside the group's outer outline, without lines
// between the group's own cells, everything outside white. Not mirrored. Works only on the
// group's block and one cell of margin (more when the lines reach further). nullptr when no
// cell has pno g or the puzzle is not usable.
std::unique_ptr<BitMap> joint_group_picture(const PuzzleCore& pz, int line_num, int g);

// Jig::joint_piece. pz.pg[i].p must hold a new Piece with its rev_flg set: gives it the picture
// of all cells whose pno is g and sets the entry's offsets and joined = 1. Does not render.
// Returns false (nothing changed) when the arguments are not usable. Trace: module CUT.
bool joint_piece(PuzzleCore& pz, int line_num, int g, int i);
