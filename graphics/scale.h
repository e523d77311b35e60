// Pictures at another scale, for the board's zoom: num/den with small numbers (1/4, 1/3, 1/2,
// 2/3, 3/2, 2). Pixel x of the result shows the source from x * den / num to (x + 1) * den / num
// (in source pixels, fractions included).
//
// Reducing averages the source area each pixel covers, weighted by how much of it each source
// pixel covers (fine detail turns to its mean colour instead of sparkling); enlarging repeats
// source pixels. A partly covered last column or row takes the average of what it covers.
//
// With see_through, pure white (the pieces' see-through colour) is no colour at all: a reduced
// pixel is the average of the other pixels it covers when they cover at least half of it, else
// pure white; an average that comes out pure white becomes near white, so that it shows.
#pragma once
#include "graphics/bitmap.h"

// The result's width or height for a source side of n pixels.
int scaled_side(int n, int num, int den);

// dst becomes src at num/den (scaled_side of each side). num and den are 1 to 16.
void scale_picture(const BitMap& src, int num, int den, bool see_through, BitMap& dst);
