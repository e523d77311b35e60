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
#include <vector>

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
// The drawing area a dragged point stays in: the 216 x 216 grid, from the line's start to its
// end along it and half the square to either side across it (client x 110..326, y 2..218, both
// ends included). A cell's piece is cut from a square reaching half a cell beyond the cell, so a
// curve whose points stay here is never sliced off at that square.
inline constexpr Rect kEditArea{110, 2, 326 + 1, 218 + 1};

// The shapes of the four lines, as the settings hold them.
using EditShapes = decltype(Settings::line);

struct Editor {
    Settings settings;
    int current_line = 0;  // 0..3
    int selected = -1;     // the point being dragged, 1..8, or -1
    // What a drag can take back: the shapes before each drag that moved a point, oldest first,
    // with the line the drag was on. The oldest is the shapes as the editor started with them.
    struct Step {
        EditShapes shapes;
        int line = 0;
    };
    std::vector<Step> undo;
    bool drag_moved = false;  // the drag in progress has already moved its point
};

// The client position of point i of the current line.
Point edit_point(const Editor& e, int i);

// A press of the left button at client point p: picks the lowest of points 1..8 within 4 pixels
// on both axes, and a press on a line's text makes it the current line. True when the picture
// must be drawn again (a press in the text band).
bool editor_press(Editor& e, Point p);
// The pointer moved to p: the selected point follows it, held inside kEditArea (the window
// follows a held button beyond its edges, and a point out there could not be picked again). The
// first move of a drag that changes the point keeps the shapes before it for editor_undo. True
// when the point moved.
bool editor_move(Editor& e, Point p);
// The left button went up: no point is selected any more. A drag that ended where it began
// leaves nothing for editor_undo.
void editor_release(Editor& e);
// Takes back the last drag that moved a point: the shapes return to what they were before it and
// its line becomes the current one (so the player sees what came back); a drag in progress ends.
// False when there is nothing to take back.
bool editor_undo(Editor& e);
// Whether the shapes differ from those the editor started with.
bool editor_changed(const Editor& e);

// Draws the whole editor picture into `screen` (at least kEditorWidth x kEditorHeight to show
// everything; a smaller one is clipped).
void editor_paint(const Editor& e, BitMap& screen);

// Whether the editor can edit the shapes of these settings: it draws and moves ten points per
// line, so a line_num other than 10 would make it show a shape the game does not cut. The text
// tells the player why it cannot, empty when it can.
std::string editor_refusal(const Settings& s);
