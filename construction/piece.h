// Piece: what the player moves on the desk. The picture of one cell, or of several joined
// cells, with its place, angle and flip.
//
// A piece keeps two pictures: `pic0`, the picture as cut (upright, in the piece's own frame,
// mirrored when the piece is flipped), and `rot`, the picture as shown, rendered from `pic0` at
// an angle and optionally bevelled. Pure white pixels of both are outside the piece. Angles are
// radians, positive turning the picture counter-clockwise on screen; desk coordinates have x to
// the right and y downwards, while offset vectors handed to rot_point use a frame whose y axis
// points up.
//
// Whether the bevel is drawn is the `kage` setting; the piece does not read settings itself, so
// the operations that render take it as an argument.
#pragma once
#include <cstdint>
#include <memory>

#include "graphics/bitmap.h"
#include "base/rect.h"

class Piece {
public:
    Piece() = default;
    ~Piece() = default;
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;

    // Gives the piece its picture: `pic0` becomes a w x h copy of the top-left of src, mirrored
    // when rev_flg is 1. `rot` is not touched.
    void set_pic(const BitMap& src, int w, int h);

    // Rebuilds `rot` for angle a (callers pass `ang`; `ang` itself is not changed), updates
    // width, height and R around the unchanged centre, then bevels when `bevel` is true.
    // An angle within half a degree of a quarter turn is drawn as the exact quarter turn.
    void render(double a, bool bevel);

    // The one-pixel bevel on `rot`: a light edge outside the piece along its upper-left sides,
    // a dark one along its lower-right sides. Callers decide by the `kage` setting.
    void kage();

    // Mirrors `pic0` left to right.
    void mirror();

    // Turns the piece over: ang = 2 pi - ang, rev_flg toggled, pic0 mirrored and rot rendered.
    void flip(bool bevel);

    // Shifts R and cen by d - cur; cur = d. Returns R.
    Rect move(Point d);

    // Turns the piece about its centre by the angle the pointer swept from cur to d, and shifts
    // it so that the turned grab point lies under d; cur = d. Returns R.
    Rect drag_turn(Point d, bool bevel);

    // 1 when d lies strictly inside R and the piece's pixel there is not pure white. The pixel
    // is read from slot_image when one is given (the presenter's image of this piece), else
    // from rot; with neither the piece cannot be hit.
    int hit(Point d, const BitMap* slot_image = nullptr) const;

    // Deletes rot (after the presenter took the image over).
    void drop_rot() { rot.reset(); }

    // cen = (x, y) and R recomputed from width and height.
    void set_cen(int32_t x, int32_t y);

    // ---- fields, in this order; a new piece has them all zero and no pictures ----
    std::unique_ptr<BitMap> pic0;
    int32_t width0 = 0, height0 = 0;
    int32_t rev_flg = 0;  // 1 = flipped
    double ang = 0.0;     // radians, in no particular range
    std::unique_ptr<BitMap> rot;
    int32_t width = 0, height = 0;  // size of rot
    Rect R;                         // desk area covered by rot
    Point cen;                      // centre on the desk
    Point cur;                      // grab point: last pointer position used to move or turn

private:
    void set_rect();
};

// Rotation of an offset vector by angle a in a frame whose y axis points up:
// x' = x c - y s, y' = x s + y c, each rounded to the nearest integer with halves away from
// zero, where c and s are cos a and sin a rounded to single precision.
Point rot_point(Point v, double a);
