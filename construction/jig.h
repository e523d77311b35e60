// Jig: one puzzle in play. The scaled picture, the grid of cells it is cut into, and the pieces
// on the desk.
//
// Construction loads and scales the picture, replaces pure black and pure white (pure white is
// the see-through colour of pieces), sizes the grid from the `piece_num` setting and gives every
// cell its cut lines. The pieces are then cut one at a time (cut_next), one step per message of
// the board window, so the window stays responsive and pieces appear one by one.
//
// A puzzle reads nothing program-wide on its own: the settings, the cut-line variants and the
// board's and desk's geometry come in a JigContext, and the random generator belongs to the
// puzzle. It is the puzzle only: what the pointer holds, the game's session and what the desk
// keeps for drawing belong to the play and the presentation around it.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "construction/cut.h"
#include "construction/cutline.h"
#include "construction/rng.h"
#include "graphics/bitmap.h"
#include "settings/settings.h"
#include "base/rect.h"

// What a puzzle needs from the program around it. The referenced objects outlive the puzzle.
struct JigContext {
    Settings& settings;      // piece_num may be lowered to 1000 by construction
    const LineTable& lines;  // the edge-shape variants built when the board was created
    CutDesk& desk;           // board client rectangle, view offset and desk size
    // The darkest and brightest greys the display keeps apart from pure black and white; the
    // picture's pure black and pure white pixels become these.
    COLORREF near_black = rgb(1, 1, 1);
    COLORREF near_white = rgb(254, 254, 254);
    // The stretch_size to build with, when not the settings' own (a screen with more pixels
    // than its layout cuts a new puzzle larger; see BoardWindow::pixel_ratio).
    std::optional<int32_t> stretch_size = std::nullopt;
};

// The grid for a scaled picture of width x height and a wanted piece count.
struct JigGrid {
    int32_t w_num = 0, h_num = 0;   // columns and rows
    int32_t width = 0, height = 0;  // the picture size rounded down to whole cells
    int32_t pmax = 0;               // w_num * h_num
    friend bool operator==(const JigGrid&, const JigGrid&) = default;
};
// Grid sizing: cells as square as the piece count allows, rounded to whole columns and rows,
// a near miss of the count corrected by one row or column, never more than 1000 cells and never
// a cell narrower or lower than one pixel. piece_num above 1000 must have been lowered by the
// caller; below 1 counts as 1.
JigGrid jig_grid(int32_t width, int32_t height, int32_t piece_num);

// Result of one cutting step.
struct CutStep {
    int32_t index = -1;  // piece-table entry of the new piece; -1 when nothing was left to cut
    Rect rect;           // the new piece's rectangle in desk coordinates
    int32_t cut_count = 0, pmax = 0;  // progress after the step
};

class Jig : public PuzzleCore {
public:
    // Builds the puzzle from the picture at `path` (its extension is made upper case, as the
    // picture loader does with every name). Without a seed the cut lines are seeded from the
    // tick count. Afterwards pmax > 0 means a puzzle ready to be cut; pmax == 0 means the
    // picture could not be loaded and the puzzle has no pieces.
    Jig(const JigContext& ctx, std::string& path, std::optional<uint32_t> seed = std::nullopt);
    ~Jig();
    Jig(const Jig&) = delete;
    Jig& operator=(const Jig&) = delete;

    // Cuts, places and renders (unless defer_render) the next piece and returns where it lies
    // on the desk. The caller shows it (draws it into the desk, or hands its picture to the
    // presenter) and then reports the progress.
    CutStep cut_next();
    bool cutting() const { return cut_count < pmax; }

    // One step of the space key's tour: moves the view to the first piece not yet seen in this
    // round and marks every piece then in view. With new_round every piece out of view counts as
    // not seen again first. Returns true when every piece had been seen (the view stays): the
    // next step starts a new round.
    bool show_next_piece(bool new_round);

    // The picture as it was loaded, unscaled, when the image setting was TRUE at construction:
    // the guide window takes it over instead of reading the file a second time.
    std::unique_ptr<BitMap> loaded_picture;
    const uint64_t serial;  // tells puzzles apart (a new puzzle may reuse an old one's address)
    // The piece_num and stretch_size settings the puzzle was built with (the game's session
    // takes them when the puzzle comes into play; saved games record them).
    int32_t built_piece_num = 0, built_stretch_sz = 0;

    Rng rng;      // every random choice of this puzzle
    Arrange arr;  // the arrangement in rows

    const JigContext& context() const { return ctx_; }

private:
    void clean_colours();
    // True when the centre of entry i lies in the visible desk area, borders included.
    bool in_view(int i) const;
    void mark_in_view();

    JigContext ctx_;
};
