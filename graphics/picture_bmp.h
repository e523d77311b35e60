// Reading Windows bitmap files into top-down 0x00RRGGBB pixels.
//
// Accepted: the OS/2 core header (12 bytes) and the Windows info headers of 40, 52, 56, 108
// (V4) and 124 (V5) bytes; 1, 4, 8, 16, 24 and 32 bits per pixel; uncompressed data, bit-field
// masks (16 and 32 bits, any masks), RLE8 and RLE4; bottom-up and top-down rows (top-down only
// without RLE). Anything else, and every file whose numbers do not add up, is refused: the
// reader never reads outside the bytes it was given and never allocates more than the file's
// own size justifies.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A decoded picture: width x height pixels 0x00RRGGBB, top row first.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// The largest picture any loader accepts (400 MB of pixels).
constexpr int64_t kMaxPicturePixels = 100'000'000;

// Decodes a whole BMP file held in memory. On false, out is left empty.
bool decode_bmp(const uint8_t* data, size_t size, DecodedPicture& out);

// Reads the file name (through the path resolver) and decodes it. False when the file cannot be
// opened or read, or is not a bitmap this reader accepts; nothing is reported.
bool load_bmp(const std::string& name, DecodedPicture& out);
