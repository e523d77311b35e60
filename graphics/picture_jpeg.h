// Reading JPEG files with the IJG decompression interface (version 62) into top-down 0x00RRGGBB
// pixels. Greyscale, RGB/YCbCr, CMYK and YCCK pictures (inverted Adobe CMYK included), baseline
// and progressive, all come out as RGB. A stream the decoder rejects, a stream whose data ends
// before the picture does (cut short, or a scan stopping at the next marker), and pictures over
// kMaxPicturePixels are refused instead of ending the process; other warnings about damaged
// data are ignored and the picture is decoded as well as the decoder can.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "graphics/picture_bmp.h"  // DecodedPicture, kMaxPicturePixels

enum class JpegStatus { ok, data_error };

// Decodes from an open file (read from its current position) or from memory. max_pixels caps
// width x height. On data_error, out is left empty.
JpegStatus decode_jpeg_file(FILE* f, DecodedPicture& out, int64_t max_pixels = kMaxPicturePixels);
JpegStatus decode_jpeg_memory(const uint8_t* data, size_t size, DecodedPicture& out,
                              int64_t max_pixels = kMaxPicturePixels);

// Opens name through the path resolver and decodes it. When the file cannot be opened, shows
// "画像が読み込めません。(jpeg open error)"; when it cannot be decoded,
// "画像が読み込めません。(jpeg data error)" (caption "glapi", no owner window). False in both cases.
bool load_jpeg(const std::string& name, DecodedPicture& out);
