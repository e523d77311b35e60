// Rotation and flipping of the held piece: the quarter turn on a short click (kaiten), the flip
// on a short click with both buttons (hanten), and whether a drag turns the piece.
//
// The `kaiten` setting: ROTATION_FREE (pieces turn freely while dragged with one button and by
// quarter turns on a click), ROTATION_QUARTER (quarter turns only; a drag only moves), ROTATION_NONE
// (pieces never turn). The `hanten` setting: 1 flipping on, 0 off. A joined piece is one Piece,
// so the whole group turns or flips about the centre of its picture.
#pragma once
#include "base/rect.h"

struct Game;
struct Settings;
struct BoardState;

// The angle, in whole degrees 0, 90, 180 or 270, that a quarter turn in direction dir (+1
// counter-clockwise, -1 clockwise) gives a piece at angle ang (radians): ang in degrees is
// truncated to whole degrees and taken modulo 360, then moved up (+1) or down (-1) to the next
// multiple of 90, a full quarter turn when it already is one.
int quarter_turn_degrees(double ang, int dir);

// The angle (radians) that a quarter turn gives a piece for whole degrees 0, 90, 180 or 270.
double quarter_angle(int degrees);

// An angle read back from a file that keeps fewer digits than the game: one within `tolerance`
// radians of a whole quarter turn becomes exactly the angle a quarter turn gives (so the next
// quarter turn goes on from that quarter, not from just below it); any other angle is kept.
double snap_to_quarter(double ang, double tolerance);

// Quarter turn of the held piece (IDM_P90_KAITEN with dir +1, IDM_M90_KAITEN with dir -1): the
// piece is set to the angle quarter_turn_degrees gives, about its centre, and redrawn. Nothing
// happens (empty rectangle) when the `kaiten` setting is ROTATION_NONE or no piece is held. A turn clears
// the saved flag. client_p is the message's point in board client coordinates; the turn does
// not depend on it. Returns the desk rectangle to show: the union of the piece's old and new
// rectangles. Trace: module jig.
Rect kaiten(Game& g, int dir, Point client_p);

// Flip of the held piece (IDM_REV): the entry's diff_x0 becomes width - diff_x0 (diff_x1
// follows), the piece is turned face-down or face-up (ang = 2 pi - ang, picture mirrored) about
// its centre and redrawn. Nothing happens (empty rectangle) when the `hanten` setting is 0 or
// no piece is held. A flip clears the saved flag. Returns the piece's rectangle, to be shown.
// Trace: module jig.
Rect hanten(Game& g, Point client_p);

// Whether dragging the held piece turns it (Piece::drag_turn) rather than only moving it
// (Piece::move): only with the `kaiten` setting ROTATION_FREE and only while the second button has not
// gone down during this press.
bool drag_turns(const Settings& s, const BoardState& pointer);
