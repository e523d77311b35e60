// Cut lines: the shapes of the edges between the cells of a puzzle.
//
// Every cell of the grid is bounded by four cut lines, each a chain of cubic Bezier curves of
// `n` control points (n = 3m + 1; the `line_num` setting, default 10, at most 19). The four
// editable shapes of the settings (the `line` setting, points in a 216 x 216 editing square)
// become sixteen normalised variants once per run (line_const_init): the four shapes, each run
// backwards, and each of those with the tab on the other side. For every new puzzle, line_init
// gives each inner edge one randomly chosen variant scaled to the cell size (shared by the two
// cells on either side) and each border edge a straight line.
#pragma once
#include <array>
#include <cstdint>

#include "construction/rng.h"
#include "settings/settings.h"
#include "base/rect.h"

constexpr int kLinePoints = 19;    // storage per line; only the first n points are used
constexpr int kLineVariants = 16;  // curved variants
constexpr int kStraightLine = 16;  // index of the straight line in LineTable
constexpr int kMaxCells = 1000;    // cells per puzzle

// How far, in cell sizes, a shape may reach beyond the ends of its edge (along it) and beyond
// the edge on either side (across it); shape points further out are held at this reach. The
// lines of a cell of cw x ch pixels in a width x height picture therefore keep every point
// within [-kLineReach * cw, width + kLineReach * cw] x [-kLineReach * ch, height + kLineReach * ch].
constexpr int kLineReach = 4;

// A point of a normalised variant: x along the edge (0 = start, 1 = end), y across it, both in
// units of the cell size (along: the edge's own length; across: the cell size across the edge).
struct LinePoint {
    double x = 0.0, y = 0.0;
    friend bool operator==(const LinePoint&, const LinePoint&) = default;
};

// The sixteen variants and the straight line, built by line_const_init and kept for the whole
// run (the board owns one). `hor` holds the pairs (along, across) for horizontal edges, `ver`
// the same pairs swapped, (across, along), for vertical edges.
struct LineTable {
    int n = 0;  // points per line actually used (a usable line_num, see usable_line_num)
    std::array<std::array<LinePoint, kLinePoints>, kLineVariants + 1> hor{};
    std::array<std::array<LinePoint, kLinePoints>, kLineVariants + 1> ver{};
};

// One entry of the puzzle's cell table `pi`: the cell's four cut lines in picture pixels and the
// group number of the piece that holds the cell. `left` and `right` run from top to bottom, `top`
// and `bottom` from left to right. A cell's `left` equals its left neighbour's `right`, its `top`
// its upper neighbour's `bottom`, point for point.
struct Cell {
    std::array<Point, kLinePoints> left{}, top{}, right{}, bottom{};
    int32_t pno = 0;
};
using CellTable = std::array<Cell, kMaxCells>;

// The number of points per line that the drawing can use for a `line_num` setting: a Bezier
// chain needs 3m + 1 points, so values of that form in 4..19 are kept, other values are lowered
// to the next such value (at least 4, at most 19). Bad settings thus never reach the drawing.
int usable_line_num(int line_num);

// Builds the sixteen variants and the straight line from the `line` shapes of the settings, with
// n = usable_line_num(s.line_num). Called once when the board is created. Trace: module CUT.
void line_const_init(LineTable& lt, const Settings& s);

// Jig::line_init. Seeds rng with `seed`, then gives every cell of the w_num x h_num grid its four
// cut lines and sets its pno to its own index. Cells are visited row by row; each cell draws at
// most two numbers from rng: one for its right edge (not in the last column), then one for its
// bottom edge (not in the last row). width must be a multiple of w_num and height of h_num.
// Returns false (and leaves pi and rng alone) when the grid is not 1..1000 cells of at least
// 1 x 1 pixel. Trace: module CUT.
bool line_init(const LineTable& lt, CellTable& pi, int width, int height, int w_num, int h_num,
               Rng& rng, uint32_t seed);
// The same, seeded from the millisecond tick count (how a new game starts).
bool line_init(const LineTable& lt, CellTable& pi, int width, int height, int w_num, int h_num,
               Rng& rng);

// Neighbour queries for the cell at column c, row r: the neighbour's pno, or -1 when there is no
// neighbour on that side (or c, r lie outside the grid).
int pno_left(const CellTable& pi, int w_num, int h_num, int c, int r);
int pno_up(const CellTable& pi, int w_num, int h_num, int c, int r);
int pno_right(const CellTable& pi, int w_num, int h_num, int c, int r);
int pno_down(const CellTable& pi, int w_num, int h_num, int c, int r);
