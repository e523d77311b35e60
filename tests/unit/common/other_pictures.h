// Small pictures of the picture module's formats, made in the test itself with libvips' own
// savers, and the module the tests load (the one this build made).
#pragma once
#include <vips/vips.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/picture_other.h"

namespace other_pictures {

using Bytes = std::vector<uint8_t>;

// Every program of these tests decodes through the module it was built with.
inline const bool kModuleSet = (set_picture_module_file(PELTO_PICTURE_MODULE), true);

// RGB or RGBA samples (bands 3 or 4), top row first.
struct Samples {
    int width = 0, height = 0, bands = 3;
    Bytes data;
};

// width x height in four quadrants: top-left, top-right, bottom-left, bottom-right, each the
// first `bands` values of its entry.
inline Samples quadrant_samples(int width, int height, int bands, const std::vector<Bytes>& q) {
    Samples s{width, height, bands, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Bytes& v = q[size_t((y >= height / 2) * 2 + (x >= width / 2))];
            s.data.insert(s.data.end(), v.begin(), v.begin() + bands);
        }
    return s;
}

// The samples saved by libvips as suffix (".png", ".webp", ".gif", ".tif", ".heic", ".avif"),
// with options in libvips' bracket syntax appended to the suffix, and the EXIF orientation
// (1..8) when given; sixteen_bit stores 16 bits a channel (the samples times 257). Empty when
// libvips cannot write it here.
inline Bytes save_picture(const Samples& s, const std::string& suffix_and_options, int orientation = 0,
                          bool sixteen_bit = false) {
    static const bool started = VIPS_INIT("pelto-tests") == 0;
    if (!started) return {};
    VipsImage* img = vips_image_new_from_memory_copy(s.data.data(), s.data.size(), s.width, s.height, s.bands,
                                                      VIPS_FORMAT_UCHAR);
    if (!img) return {};
    if (sixteen_bit) {
        VipsImage* wide = nullptr;
        VipsImage* cast = nullptr;
        const bool ok = vips_linear1(img, &wide, 257.0, 0.0, nullptr) == 0 &&
                        vips_cast_ushort(wide, &cast, nullptr) == 0;
        if (wide) g_object_unref(wide);
        g_object_unref(img);
        if (!ok) return {};
        img = cast;
        img->Type = VIPS_INTERPRETATION_RGB16;
    }
    if (orientation > 0) vips_image_set_int(img, VIPS_META_ORIENTATION, orientation);
    void* buf = nullptr;
    size_t size = 0;
    const int r = vips_image_write_to_buffer(img, suffix_and_options.c_str(), &buf, &size, nullptr);
    g_object_unref(img);
    if (r) {
        vips_error_clear();
        return {};
    }
    Bytes out(static_cast<uint8_t*>(buf), static_cast<uint8_t*>(buf) + size);
    g_free(buf);
    return out;
}

}  // namespace other_pictures
