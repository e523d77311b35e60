// The picture module (pelto-pictures.so): the decoders of the formats beyond BMP and JPEG (PNG,
// WebP, GIF, TIFF, HEIF and AVIF), kept out of the programs so that only a player who opens such
// a picture loads their hundred-odd libraries. The programs find it beside themselves
// (graphics/picture_other.h); this header is all the two sides share, a plain C interface.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" {

// What the module is asked to decode: a whole file held in memory.
struct PeltoPictureRequest {
    int version;             // kPictureModuleVersion
    const uint8_t* data;
    size_t size;
    // 0 x 0: the whole picture. Otherwise the picture is reduced to fit within box_w x box_h
    // (never enlarged), as cheaply as the format allows.
    int box_w, box_h;
    // A whole picture of more pixels than this is refused as too large.
    int64_t max_pixels;
    // Gives room for w x h pixels 0x00RRGGBB, top row first, w words a row; null when there is
    // none, which the module reports as too large.
    uint32_t* (*room)(void* ctx, int w, int h);
    void* ctx;
    // Asked while the picture is decoded (null: never); once it answers non-zero the decode
    // stops soon and gives kPictureDataError, whatever the room holds by then.
    int (*cancelled)(void* cancel_ctx);
    void* cancel_ctx;
};

enum PeltoPictureStatus {
    kPictureOk = 0,
    kPictureDataError = 1,    // damaged, or not a picture of a format the module reads
    kPictureTooLarge = 2,
    kPictureUnsupported = 3,  // a format the module knows but cannot decode on this system
};

struct PeltoPictureResult {
    int status;
    // The picture's size as shown (turned upright), before any reduction; 0 when its header
    // could not be read.
    int64_t width, height;
};

inline constexpr int kPictureModuleVersion = 2;
// The entry point's name and type.
inline constexpr const char* kPictureModuleEntry = "pelto_picture_decode";
using PictureModuleEntry = void (*)(const PeltoPictureRequest* request, PeltoPictureResult* result);
// The module's file name.
inline constexpr const char* kPictureModuleFile = "pelto-pictures.so";
}
