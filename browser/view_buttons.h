// The browser's six small pictures: 600 and 700 the left arrow (normal, highlighted), 800 and 900
// the right arrow (each 22 x 17), 1000 the word 読込中 (40 x 15) and 1100 the word 終了 (32 x 15).
// Pure white in them is see-through. Their pixels are drawn at build time by
// tools/gen_view_buttons and compiled into the program.
#pragma once
#include <cstdint>

#include "graphics/bitmap.h"

struct ViewButtonData {
    int id, width, height;
    const uint32_t* pixels;  // top row first, 0x00RRGGBB
};
extern const ViewButtonData kViewButtons[6];

enum : int { VIEW_LEFT = 600, VIEW_LEFT_ON = 700, VIEW_RIGHT = 800, VIEW_RIGHT_ON = 900,
             VIEW_LOADING = 1000, VIEW_DONE = 1100 };

// The picture of a button id (a 1 x 1 white, see-through picture for an unknown id). Made once
// on first use; GUI thread only.
const BitMap& view_button(int id);
// Draws pic at (x, y) of dst, leaving dst as it is where pic is pure white.
void draw_see_through(BitMap& dst, int x, int y, const BitMap& pic);
