// The orientation a photo is stored in (its EXIF tag), and turning a decoded picture upright.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "graphics/picture_bmp.h"  // DecodedPicture

// The EXIF orientation, 1 to 8: how the stored rows are to be turned to be shown. 1 is upright;
// 2 mirrored left to right; 3 turned half round; 4 mirrored top to bottom; 5 mirrored along the
// diagonal from the top left; 6 to be turned a quarter clockwise; 7 mirrored along the other
// diagonal; 8 to be turned a quarter anticlockwise.
constexpr bool orientation_swaps_sides(int orientation) { return orientation >= 5 && orientation <= 8; }

// The orientation tag of IFD0 in the first APP1 "Exif" segment of a JPEG file's first bytes
// (the segments before the first scan). 1 when there is none, when the tag has a value outside
// 1..8, or when anything about the segments or the TIFF structure does not add up. Reads only
// within the bytes given.
int jpeg_exif_orientation(const uint8_t* data, size_t size);
// The same for an open file, read from its current position, which is restored afterwards.
int jpeg_file_orientation(FILE* f);

// Turns pic as the orientation says (a value outside 2..8 leaves it as it is).
void orient_picture(DecodedPicture& pic, int orientation);
