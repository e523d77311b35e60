// Piece: what the player moves on the desk. The picture of one cell, or of several joined
// cells, with its place, angle and flip.
//
// A piece keeps two pictures: `pic0`, the picture as cut (upright, in the piece's own frame of
// width0 x height0, mirrored when the piece is flipped), and `rot`, the picture as shown
// (width x height), rendered from `pic0` at an angle and optionally bevelled. Pure white pixels
// of both are outside the piece. Most of either frame is such see-through margin, so each
// keeps only the part of its frame that holds the piece (`pic0_at`, `rot_at`: where that part's
// top-left lies in the frame); everything of the frame outside it is white. Sizes, positions
// and hit tests are those of the whole frames. Angles are
// radians, positive turning the picture counter-clockwise on screen; desk coordinates have x to
// the right and y downwards, while offset vectors handed to rot_point use a frame whose y axis
// points up.
//
// Whether the bevel is drawn is the `kage` setting; the piece does not read settings itself, so
// the operations that render take it as an argument.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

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
    // The same for a picture of which only `part` is given, its top-left at `at` of the w x h
    // frame (the rest of the frame white); the piece takes part over.
    void set_pic(std::unique_ptr<BitMap> part, Point at, int w, int h);

    // Rebuilds `rot` for angle a (callers pass `ang`; `ang` itself is not changed), updates
    // width, height and R around the unchanged centre, then bevels when `bevel` is true.
    // An angle within half a degree of a quarter turn is drawn as the exact quarter turn.
    void render(double a, bool bevel);
    // What render(a, ...) makes of width, height and R, without rendering: rot stays as it is
    // (none for a piece not rendered yet). For pieces whose picture is made only when it is
    // first shown.
    void place(double a);

    // The one-pixel bevel on `rot`: a light edge outside the piece along its upper-left sides,
    // a dark one along its lower-right sides. Callers decide by the `kage` setting.
    void draw_bevel();

    // Mirrors `pic0` left to right.
    void mirror();

    // Lets `pic0` go, keeping only where its pixels lie in `picture` (the puzzle's picture, which
    // must outlive the piece and not change), with the piece frame's top-left at `origin` of the
    // picture. Pixels that are not the picture's (outside it) are kept as they are. The piece
    // shows, turns, flips and saves exactly as before; pic0 is then null and made again from
    // the picture where a render needs it. Most of a puzzle's memory was these pictures, which
    // only repeat the puzzle's picture.
    void share_picture(const BitMap& picture, Point origin);
    // Whether the piece has its picture as cut (held in pic0 or shared with the puzzle's).
    bool has_pic0() const { return pic0 || shared_; }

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

    // The pixel words (0x00RRGGBB) at (x, y) of the whole frames of rot and pic0: white in the
    // left-out margin, ~0 outside the frame or without a picture.
    uint32_t rot_pixel(int x, int y) const;
    uint32_t pic0_pixel(int x, int y) const;
    // The whole width x height picture of rot (null without rot), e.g. for writing it to a file.
    std::unique_ptr<BitMap> whole_rot() const;
    std::unique_ptr<BitMap> whole_pic0() const;

    // ---- fields, in this order; a new piece has them all zero and no pictures ----
    std::unique_ptr<BitMap> pic0;   // the part of the width0 x height0 frame that holds the piece
    Point pic0_at;                  // its top-left in that frame
    int32_t width0 = 0, height0 = 0;
    int32_t rev_flg = 0;  // 1 = flipped
    double ang = 0.0;     // radians, in no particular range
    std::unique_ptr<BitMap> rot;    // the part of the width x height frame that holds the piece
    Point rot_at;                   // its top-left in that frame
    int32_t width = 0, height = 0;  // size of rot's frame
    Rect R;                         // desk area covered by rot
    Point cen;                      // centre on the desk
    Point cur;                      // grab point: last pointer position used to move or turn

private:
    void set_rect();
    // pic0 made again from the shared picture (the size of the part pic0 held).
    std::unique_ptr<BitMap> unshared_pic0() const;
    // The pixel of the shared picture at (x, y) of the stored part; white where none.
    uint32_t shared_pixel(int x, int y) const;

    // A run of opaque pixels of the shared picture: row py, columns [px0, px1) of the puzzle's
    // picture, or, with `literal` set, the pixels literals[literal ...] (for pixels that are not
    // the picture's).
    struct SharedRun {
        int32_t py, px0, px1;
        uint32_t literal;
    };
    static constexpr uint32_t kFromPicture = ~uint32_t(0);
    const BitMap* shared_ = nullptr;
    Point origin_;                      // the frame's top-left in the shared picture
    bool mirrored_ = false;             // pic0 is the picture mirrored
    int32_t part_w_ = 0, part_h_ = 0;   // size of the part pic0 held
    std::vector<SharedRun> runs_;       // by rows of the part, top down
    std::vector<uint32_t> row_runs_;    // runs of part row r: runs_[row_runs_[r] .. row_runs_[r + 1])
    std::vector<uint32_t> literals_;
    // The frame pic0 was given with; the turns map through it, whatever width0 and height0 say.
    int32_t frame0_w_ = 0, frame0_h_ = 0;
};

// Rotation of an offset vector by angle a in a frame whose y axis points up:
// x' = x c - y s, y' = x s + y c, each rounded to the nearest integer with halves away from
// zero, where c and s are cos a and sin a rounded to single precision.
Point rot_point(Point v, double a);
