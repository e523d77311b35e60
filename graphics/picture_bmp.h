// Reading Windows bitmap files into top-down 0x00RRGGBB pixels.
//
// Accepted: the OS/2 core header (12 bytes) and the Windows info headers of 40, 52, 56, 108
// (V4) and 124 (V5) bytes; 1, 4, 8, 16, 24 and 32 bits per pixel; uncompressed data, bit-field
// masks (16 and 32 bits, any masks), RLE8 and RLE4; bottom-up and top-down rows (top-down only
// without RLE). Anything else, and every file whose numbers do not add up, is refused: the
// reader never reads outside the bytes it was given and never allocates more than the file's
// own size justifies.
#pragma once
#include "graphics/pixels.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/bitmap.h"  // LoadFailure

// A decoded picture: width x height pixels 0x00RRGGBB, top row first.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    PixelVector pixels;
};

// The largest picture any loader gives (400 MB of pixels). A larger BMP file is refused; a
// larger JPEG file is decoded reduced (picture_jpeg.h).
constexpr int64_t kMaxPicturePixels = 100'000'000;

// Decodes a whole BMP file held in memory. On false, out is left empty, and *too_large (when
// given) tells whether the picture was refused for its size alone (over kMaxPicturePixels).
bool decode_bmp(const uint8_t* data, size_t size, DecodedPicture& out, bool* too_large = nullptr);

// Reads the file name (through the path resolver, regular files only) and decodes it. Returns
// why it failed (LoadFailure::none on success); nothing is reported.
LoadFailure load_bmp(const std::string& name, DecodedPicture& out);
