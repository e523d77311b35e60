// Reading JPEG files with the IJG decompression interface (version 62) into top-down 0x00RRGGBB
// pixels. Greyscale, RGB/YCbCr, CMYK and YCCK pictures (inverted Adobe CMYK included), baseline
// and progressive, all come out as RGB.
//
// A picture over the pixel limit is reduced by the decoder itself (1/2, 1/4 or 1/8 of its width
// and height) to at most kMaxReducedPixels; one that even 1/8 leaves too large, or whose
// decoding would need more working memory than allowed, is refused as too large. A stream the
// decoder rejects is refused as a data error instead of ending the process. A stream whose data
// ends early (a partly downloaded file) loads with the missing rows grey when the data covered
// at least kTruncatedShareNum / kTruncatedShareDenom of the picture's rows, or a whole scan of a
// progressive file, and is refused otherwise; other warnings about damaged data are ignored and
// the picture is decoded as well as the decoder can.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "graphics/bitmap.h"       // LoadFailure
#include "graphics/picture_bmp.h"  // DecodedPicture, kMaxPicturePixels

enum class JpegStatus { ok, data_error, too_large };

// The largest picture a reduction aims at (128 MB of pixels): a 200 Mpixel photo comes out at a
// quarter of its width and height, 12.5 Mpixel, far more than a puzzle shows.
constexpr int64_t kMaxReducedPixels = 32'000'000;
// A file whose data ends early loads only when at least this share of its rows was decoded.
constexpr uint64_t kTruncatedShareNum = 1, kTruncatedShareDenom = 2;

// What the file says about itself: its size before any reduction, and the reduction chosen
// (1, 2, 4 or 8). Zero sizes when the header could not be read.
struct JpegSource {
    int64_t width = 0;
    int64_t height = 0;
    int scale_denom = 1;
};

// Decodes from an open file (read from its current position) or from memory. max_pixels caps
// width x height of the result. On data_error and too_large, out is left empty.
JpegStatus decode_jpeg_file(FILE* f, DecodedPicture& out, int64_t max_pixels = kMaxPicturePixels,
                            JpegSource* source = nullptr);
// The smallest size (width, height) a caller needs of a picture that loads at w x h: its stored
// size, or for a picture over the pixel limit the reduction the limit asks for.
using JpegMinSize = PictureMinSize;
// Decodes with the decoder's own reduction by M/8 (M = 1..7) to the smallest size that is at
// least min_size(w, h) (the whole size when no reduction gives that), within kMaxPicturePixels.
// Quick rather than exact: for pictures that are only shown much smaller. Nothing is reported.
// When *cancel becomes true the decode stops within a row (or a few rows of a scan being read
// in) and gives data_error: nothing was read. An orientation 2..8 (graphics/exif.h) gives the
// picture turned as it says, decoded straight into its turned places (min_size is asked about
// the picture as stored).
JpegStatus decode_jpeg_file_reduced(FILE* f, DecodedPicture& out, const JpegMinSize& min_size,
                                    const std::atomic<bool>* cancel = nullptr, int orientation = 1);
JpegStatus decode_jpeg_memory(const uint8_t* data, size_t size, DecodedPicture& out,
                              int64_t max_pixels = kMaxPicturePixels, JpegSource* source = nullptr);

// Opens name through the path resolver (regular files only) and decodes it. When the file
// cannot be opened, shows "画像が読み込めません。(jpeg open error)"; when it is too large,
// "画像が大きすぎて読み込めません。(W×H)" with its stored size; when it cannot be decoded,
// "画像が読み込めません。(jpeg data error)" (caption "glapi", no owner window).
LoadFailure load_jpeg(const std::string& name, DecodedPicture& out);
// The same, reduced by the decoder as decode_jpeg_file_reduced does when min_size is given, but
// with the decoder's exact transform and smoothing: for a picture scaled down afterwards to
// about min_size, which a reduction by averaging serves better than dropping pixels. An
// orientation 2..8 turns the picture as for decode_jpeg_file_reduced.
LoadFailure load_jpeg(const std::string& name, DecodedPicture& out, const JpegMinSize& min_size, int orientation = 1);
