// The pictures beyond BMP and JPEG (PNG, WebP, GIF, TIFF, HEIF, AVIF): read whole into memory
// and decoded by the picture module (graphics/picture_module.h), which is loaded at the first
// such picture and stays loaded.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "graphics/bitmap.h"       // LoadFailure
#include "graphics/picture_bmp.h"  // DecodedPicture, kMaxPicturePixels

enum class OtherStatus { ok, cannot_open, data_error, too_large, unsupported };

// What the file says about itself: its size as shown (upright), before any reduction; 0 x 0 when
// its header could not be read.
struct OtherSource {
    int64_t width = 0;
    int64_t height = 0;
};

// Decodes a whole file held in memory, upright. box > 0 reduces the picture to fit within
// box x box (never enlarged); 0 gives the whole picture, refused as too large beyond
// kMaxPicturePixels. Without the module (not found, or it would not load) every file is
// unsupported. On any failure out is left empty. Nothing is reported. When *cancel becomes true
// the decode stops within a band of rows and gives data_error.
OtherStatus decode_other_memory(const uint8_t* data, size_t size, DecodedPicture& out, int box = 0,
                                OtherSource* source = nullptr, const std::atomic<bool>* cancel = nullptr);
// The same for an open file, read from its start; files over 512 MB are refused as too large.
OtherStatus decode_other_file(FILE* f, DecodedPicture& out, int box = 0, OtherSource* source = nullptr,
                              const std::atomic<bool>* cancel = nullptr);

// Opens name through the path resolver (regular files only) and decodes it whole. Failures are
// shown in a box titled "pelto": "画像が読み込めません。(png open error)" and "(png data error)"
// (the extension in lower case), "画像が大きすぎて読み込めません。(W×H)", and for a picture this
// system cannot decode "この形式の画像は読み込めません。(PNG)" (the extension in upper case).
LoadFailure load_other(const std::string& name, DecodedPicture& out);

// "この形式の画像は読み込めません。(EXT)" for name's extension in upper case, in a box titled
// "pelto": for a picture of a format the game does not read.
void report_unknown_format(const std::string& name);

// The module's file: by default pelto-pictures.so beside the running program, or where an
// installed program keeps its private libraries. Tests name the one they built; an empty name
// goes back to the default. Takes effect only before the first picture is decoded.
void set_picture_module_file(const std::string& path);
