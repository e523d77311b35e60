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
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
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

// The smallest size (width, height) a caller needs of a picture that loads at w x h, for a
// picture that is only shown smaller.
using PictureMinSize = std::function<std::pair<int64_t, int64_t>(int64_t w, int64_t h)>;

// Decodes the BMP file f (a regular file; read with pread, so its position does not matter)
// reduced for a picture shown at about min_size(w, h): every k-th pixel of every k-th row (the
// middle one of each k x k block), with the largest k that still keeps at least that size (1, the
// whole picture, when min_size is empty or the picture is no larger). Only the rows kept are
// read (RLE data is read through once), so the whole picture is never held. Refuses whatever
// decode_bmp refuses. When *cancel becomes true the decode stops within the next row or the
// next 64 KB of data and returns false.
bool decode_bmp_file_reduced(FILE* f, DecodedPicture& out, const PictureMinSize& min_size,
                             const std::atomic<bool>* cancel = nullptr);

// Reads the file name (through the path resolver, regular files only) and decodes it. Returns
// why it failed (LoadFailure::none on success); nothing is reported.
LoadFailure load_bmp(const std::string& name, DecodedPicture& out);
