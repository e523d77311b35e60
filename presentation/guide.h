// The guide picture: the finished picture of the puzzle in play, fitted into a small window as
// the picture on a jigsaw box. Depending on the `guide` setting it also outlines where the held
// piece (or group) belongs; while F1 is held it shows a position map of the desk instead.
//
// This is the window-system-free part: loading and fitting the picture, where the window goes,
// the outline of the held piece and the position map, all composed into BitMaps. The guide
// window itself (a thin Qt window) owns one Guide and paints what guide_paint composes.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "construction/cut.h"
#include "construction/cutline.h"
#include "graphics/bitmap.h"
#include "base/rect.h"

struct Scene;

constexpr COLORREF kGuideFill = rgb(245, 251, 211);  // around and beside the fitted picture
constexpr COLORREF kMapGround = rgb(220, 220, 220);
constexpr COLORREF kMapDot = rgb(0, 0, 255);         // a piece on the position map
constexpr COLORREF kMapView = rgb(0, 255, 0);        // the part of the desk the board shows
constexpr int32_t kGuideSide = 200;                  // the longer side of a new guide picture
constexpr int32_t kMapDotSize = 10;                  // dots are this wide; the map keeps room for them

// The guide window's picture state.
struct Guide {
    std::unique_ptr<BitMap> picture;  // the puzzle's picture as loaded from its file (unscaled)
    std::unique_ptr<BitMap> image;    // the fitted picture at (0, 0) on kGuideFill, screen size
    int32_t pw = 0, ph = 0;           // picture size
    int32_t width = 0, height = 0;    // fitted size, after every fitting
    double scale = 0.0;               // last fitting factor
};

// The fitted size of a pw x ph picture for a requested rw x rh: a landscape picture (ph < pw)
// takes the requested width, any other the requested height; the other side follows the
// picture's proportions, truncated.
struct GuideFit {
    int32_t width = 0, height = 0;
    double scale = 0.0;
    friend bool operator==(const GuideFit&, const GuideFit&) = default;
};
GuideFit guide_fit_size(int32_t pw, int32_t ph, int32_t rw, int32_t rh);

// Opening the guide: loads the picture of g.picture_path (the file the player chose, not the
// scaled puzzle picture; the puzzle's unscaled copy of it when the puzzle kept one, which the
// guide then takes over), makes the screen-sized guide image and fits the picture to 200 pixels
// on its longer side. Returns null when the picture cannot be loaded; the loader has already
// told the player why, and there is then no guide window.
std::unique_ptr<Guide> guide_create(Scene& g, int32_t screen_w, int32_t screen_h);

// Fills the whole guide image with kGuideFill and stretches the picture into its top-left at the
// fitted size (rows and columns dropped or repeated, never blended).
void guide_fit(Guide& gd, int32_t rw, int32_t rh);
// The window was resized to a client of cw x ch: a landscape picture is fitted to the new width,
// any other to the new height. The window keeps the player's shape; the rest shows the fill.
void guide_resize(Guide& gd, int32_t cw, int32_t ch);

// The client size a new guide window gets: one pixel less than the fitted picture each way (at
// least 1 x 1).
Size2 guide_client_size(const Guide& gd);
// Top-left of a frame of frame_w x frame_h whose bottom-right corner lies on the bottom-right
// corner of board (the board's client rectangle in screen coordinates, right and bottom
// exclusive).
Point guide_place(const Rect& board, int32_t frame_w, int32_t frame_h);

// ---- the held piece's outline ----------------------------------------------------------------

// True when the picture should carry the outline: a piece is held and the `guide` setting is 1,
// or 2 while Shift is held.
bool guide_outline_shown(const Scene& g);

// One cut line of the outline, scaled into the guide picture.
struct GuideLine {
    std::array<Point, kLinePoints> pts{};
    int32_t n = 0;  // points used
    int32_t cell = 0, side = 0;  // cell index; side 0 left, 1 top, 2 right, 3 bottom
};
// The outer outline of group `pno` in the cell table: for every cell of the group, row by row,
// its left, top, right and bottom cut lines where the cell across that line belongs to another
// group or lies beyond the picture's border. Every point is scaled by (sx, sy) and rounded half
// away from zero. n: points per line (a usable line_num).
std::vector<GuideLine> guide_outline_lines(const CellTable& pi, int32_t w_num, int32_t h_num, int32_t n,
                                           int32_t pno, double sx, double sy);
// Draws the held piece's outline into target in the line colour, scaled so the puzzle's picture
// (width x height) covers tw x th pixels. Nothing when no piece is held.
void guide_outline(const Scene& g, BitMap& target, int32_t tw, int32_t th);

// ---- the position map ------------------------------------------------------------------------

// Where everything lies on a position map of cw x ch pixels: the box that holds the board's view
// of the desk and every piece's centre is scaled so it fits into (cw - 10) x (ch - 10), leaving
// room for the dots.
struct GuideMapPlan {
    bool drawn = false;       // false: the map is too small to draw (10 pixels or less a side)
    Rect view;                // the board's view, on the map
    std::vector<Point> dots;  // top-left of every piece's 10 x 10 dot, on the map
};
GuideMapPlan guide_map_plan(const Scene& g, int32_t cw, int32_t ch);
// Draws the position map into target (its whole size is the map). A map of 10 pixels or less a
// side is not drawn at all: target is left as it is. Returns whether it was drawn.
bool guide_map(const Scene& g, BitMap& target);

// What the guide window shows in a client of out's size: the position map while F1 is held,
// otherwise the fitted picture, with the held piece's outline when the guide mode asks for it.
void guide_paint(const Scene& g, const Guide& gd, BitMap& out);
