// The edge-shape editor (peltorc): the four cut-line shapes of the settings file, edited with
// the mouse. The window turns its events into these calls and shows the picture editor_paint
// draws; nothing here knows the window system.
//
// The picture (client coordinates): a square turned by 45 degrees whose left and right corners
// are the ends of the edited line, a 216 x 216 grid of 12-pixel cells with its two middle lines
// green, the line's ten points (black on the curve, red the control points), the outline of a
// 216 x 216 piece with the line on all four sides, and at x 400 the texts "ピース形状" and
// "  ライン１" .. "  ライン４" with an ellipse around the current line. To the right of that, a
// preview of pieces cut with the edited shapes.
#pragma once
#include <memory>
#include <string>

#include "base/rect.h"
#include "graphics/bitmap.h"
#include "settings/settings.h"

// Client position of point (0, 0) of the edited line.
inline constexpr Point kEditOrigin{110, 110};
// Points of a line the editor works on: three Bezier segments, points 0-3, 3-6 and 6-9.
inline constexpr int kEditPoints = 10;
// The line choice: texts at x 400 .. 505, one per 20 pixels from y 40.
inline constexpr int kTextLeft = 400, kTextRight = 505;
// The preview of cut pieces, beside the texts.
inline constexpr Rect kPreviewArea{530, 10, 530 + 300, 10 + 320};
// The client size that shows everything.
inline constexpr int kEditorWidth = 850, kEditorHeight = 345;

struct Editor {
    Settings settings;
    int current_line = 0;  // 0..3
    int selected = -1;     // the point being dragged, 1..8, or -1
};

// The client position of point i of the current line.
Point edit_point(const Editor& e, int i);

// A press of the left button at client point p: picks the lowest of points 1..8 within 4 pixels
// on both axes, and a press on a line's text makes it the current line. True when the picture
// must be drawn again (a press in the text band).
bool editor_press(Editor& e, Point p);
// The pointer moved to p: the selected point follows it, held within Settings::kShapeMax of the
// line's start either way (further out the reader would not take it back). True when it changed.
bool editor_move(Editor& e, Point p);
// The left button went up: no point is selected any more.
void editor_release(Editor& e);

// Draws the whole editor picture into `screen` (at least kEditorWidth x kEditorHeight to show
// everything; a smaller one is clipped).
void editor_paint(const Editor& e, BitMap& screen);

// Whether the editor can edit the shapes of these settings: it draws and moves ten points per
// line, so a line_num other than 10 would make it show a shape the game does not cut. The text
// tells the player why it cannot, empty when it can.
std::string editor_refusal(const Settings& s);
