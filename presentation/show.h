// Showing what the game changed on the desk. The game's handlers change the pieces and then call
// one of these with the desk rectangles involved; which of the two drawing modes shows it is
// decided here and nowhere else:
//   desk image  the pieces are composed into the desk image step by step (the desk beneath the
//               held piece is kept aside, so a move redraws only the piece), and the board
//               window paints the desk image;
//   presenter   every piece's picture lives in an image slot of the presenter, which composes
//               the board's back buffer anew for the changed rectangle and shows it.
// Both show the same pixels (a test compares them).
#pragma once

#include "presentation/scene.h"

enum class ShowWhen { now, later };

// The whole board: the presenter composes its back buffer and shows it at once; in desk-image
// mode the board window paints the desk image now or later.
void show_board(Scene& g, ShowWhen when);

// The piece just picked up went to the top of the stack; r is its rectangle.
void show_picked_up(Scene& g, const Rect& r);

// The held piece moved from rectangle old (a drag turn may have rendered it anew); result is
// the union of old and its new rectangle.
void show_held_moved(Scene& g, const Rect& old, const Rect& result);

// The held piece moved and swept the pieces near it along (marked move with Ctrl); result
// covers everything that moved.
void show_swept(Scene& g, const Rect& result);

// The marked pieces moved together (band selection).
void show_marked_moved(Scene& g);

// The held piece turned or flipped: old is its rectangle before, result covers both. In
// presenter mode its slot takes the new picture.
void show_held_turned(Scene& g, PieceEntry& e, const Rect& old, const Rect& result);

// The held piece (group held_pno, rectangle held_r) joined the target (old rectangle target_r),
// which is now the merged piece `merged`; result covers all three rectangles.
void show_joined(Scene& g, PieceEntry& merged, int held_pno, const Rect& held_r, const Rect& target_r,
                 const Rect& result);

// Whether desk point d hits the entry's piece: its picture is not see-through there (in
// presenter mode the picture is in the piece's image slot).
bool piece_hit(const Scene& g, const PieceEntry& e, Point d);
