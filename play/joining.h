// Joining and completion: putting the held piece down, the test whether it fits to a piece it
// belongs next to, and the merge of the two into one piece. When the last two pieces become one
// the puzzle is complete.
//
// A piece fits to another when the two share a cut line (some cell of the one is a grid neighbour
// of some cell of the other), lie the same side up, are turned less than 10 degrees apart and
// their reference points (below) are less than 10 desk pixels apart on each axis.
//
// Reference point of a piece-table entry: the desk point where the piece's offset to the centre
// of the picture (diff_x1, diff_y1, turned with the piece) leads from the piece's centre. All
// pieces assembled correctly in one orientation share it.
#pragma once
#include <cstdint>

#include "construction/cut.h"
#include "base/rect.h"

struct Game;

// A reference point; wide enough that no centre far out on the desk can overflow it.
struct RefPoint {
    int64_t x = 0, y = 0;
    friend bool operator==(const RefPoint&, const RefPoint&) = default;
};

// The reference point of entry e (its piece must exist): v = rot_point((diff_x1, -diff_y1),
// ang reduced modulo 2 pi), the point (cen.x + v.x, cen.y - v.y).
RefPoint reference_point(const PieceEntry& e);

// A piece's angle in whole turns removed: ang in degrees, in [0, 360].
double angle_degrees(double ang);

// Put-down of the held piece (the board's release, IDM_SELECT_END). When a piece is held it is
// let go (end_hold) and, when it fits to a piece it lies next to, the two are joined,
// with the wait cursor shown meanwhile. The join that leaves one piece completes the puzzle: the
// title shows it at once and the play clock stops. client_p is the release point in board
// client coordinates. Returns the desk rectangle to show (the empty rectangle when nothing
// changed). Trace: module jig.
Rect selectend(Game& g, Point client_p);

// The group number of the first entry, in stacking order, that entry `index` fits to, or -1.
// Entries in a tray and entry `index` itself are not candidates; normally `index` is the held
// (top) entry pmax - 1. The neighbours of the piece are found from one pass over its own cells,
// so a drop costs one pass over the grid plus one look-up per candidate. Trace: module jig.
int joint_check(const PuzzleCore& pz, int index);

// The same result found the straightforward way: for each candidate, every cell of the grid is
// looked at for a cell of the candidate next to a cell of piece `index`. Kept as the reference
// the faster method is compared with; no trace.
int joint_check_scan(const PuzzleCore& pz, int index);

// Merges the held (top) entry into the entry whose group number is gno: the held entry leaves
// the table (pmax falls by one), its cells take the number gno, and the target entry gets a new
// piece built from all the group's cells, laid out in the target's frame (its reference point,
// angle and flip), so the held piece's small error in place and angle is dropped. The desk image
// is redrawn under the three rectangles involved. Returns their union (the desk rectangle to
// show); the empty rectangle and no change when there is no such target. The selected index
// follows the held piece into the merged entry. Trace: module jig.
Rect joint(Game& g, int gno);
