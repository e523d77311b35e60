// The background image under the pieces: a single colour, a picture repeated as tiles or a
// picture centred in the board, and over any of them, when the back_gazou setting asks for it,
// the finished-picture backdrop (the puzzle's whole picture, faded, optionally with every
// piece's cut lines).
//
// The background image is in desk coordinates: the routines draw it, copy it whole into the desk
// image and, with redisplay, draw every piece over it again and repaint the board.
#pragma once
#include <cstdint>

#include "graphics/bitmap.h"
#include "settings/settings.h"

struct Scene;
struct PuzzleCore;

// back_type values: the menu commands that choose the background kind.

// Renders the background for back_type: the single colour (backrgb without chooser), else the
// picture kinds (backimg).
void render_background(Scene& g, bool redisplay);

// The single-colour background. With chooser the player picks the colour first, starting at
// back_color; cancelling returns 0 and changes nothing. Otherwise back_color fills the background
// image, the backdrop is drawn over it when shown, and the result goes into the desk image.
// Returns 1 when the background was rendered.
int backrgb(Scene& g, bool chooser, bool redisplay);

// The picture backgrounds: back_color under everything, then back_img tiled (BACK_TILED) or
// centred in the board (BACK_CENTRED), then the backdrop when shown. A picture that cannot be
// loaded makes the background the single colour (back_type BACK_COLOUR) after telling the player.
// Returns 1.
int backimg(Scene& g, bool redisplay);

// The finished-picture backdrop: the puzzle's scaled picture, faded through the six back_gazou
// numbers, with the cut lines when asked for, drawn into the background image. Nothing without a
// puzzle picture.
void picture_backdrop(Scene& g);

// Jig::line_disp: draws every cell's four cut lines (left, top, right, bottom, each a Bezier
// chain through the first n points, n made a usable line_num) onto target in picture coordinates, with a one-pixel pen of
// the given colour. Lines shared by two cells are drawn twice.
void jig_line_disp(const PuzzleCore& pz, BitMap& target, COLORREF colour, int n);

// The frame's re-render helper, used after the backdrop setting or the line colour changed: the
// background for back_type with redisplay, then the whole board invalidated.
void rerender_background(Scene& g);

// The line-colour keys: R red, G green, B blue, W white, Z black. Sets the line colour and, when
// the backdrop is shown with lines, renders the background again. False for any other key.
bool line_colour_key(Scene& g, char key);
