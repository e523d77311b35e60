// Small pictures of the picture module's formats, made in the test itself with libvips' own
// savers, and the module the tests load (the one this build made). libvips is opened only when a
// test first makes such a picture, as the game opens it: a test program does not load its
// hundred-odd libraries at every start (each test runs in a process of its own).
#pragma once
#include <dlfcn.h>
#include <vips/vips.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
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
// The few libvips and GLib functions the savers below use, from libvips opened on first use.
struct Vips {
    decltype(&vips_init) init = nullptr;
    decltype(&vips_image_new_from_memory_copy) new_from_memory_copy = nullptr;
    decltype(&vips_linear1) linear1 = nullptr;
    decltype(&vips_cast_ushort) cast_ushort = nullptr;
    decltype(&vips_image_set_int) set_int = nullptr;
    decltype(&vips_image_write_to_buffer) write_to_buffer = nullptr;
    decltype(&vips_error_clear) error_clear = nullptr;
    decltype(&g_object_unref) object_unref = nullptr;
    decltype(&g_free) free = nullptr;
    bool ok = false;
};

inline const Vips& vips() {
    static const Vips v = [] {
        Vips f;
        void* lib = dlopen("libvips.so.42", RTLD_NOW | RTLD_GLOBAL);
        if (!lib) return f;
        auto get = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            return fn != nullptr;
        };
        f.ok = get(f.init, "vips_init") && get(f.new_from_memory_copy, "vips_image_new_from_memory_copy") &&
               get(f.linear1, "vips_linear1") && get(f.cast_ushort, "vips_cast_ushort") &&
               get(f.set_int, "vips_image_set_int") && get(f.write_to_buffer, "vips_image_write_to_buffer") &&
               get(f.error_clear, "vips_error_clear") && get(f.object_unref, "g_object_unref") &&
               get(f.free, "g_free") && f.init("pelto-tests") == 0;
        return f;
    }();
    return v;
}

inline Bytes save_picture(const Samples& s, const std::string& suffix_and_options, int orientation = 0,
                          bool sixteen_bit = false) {
    const Vips& v = vips();
    if (!v.ok) return {};
    VipsImage* img = v.new_from_memory_copy(s.data.data(), s.data.size(), s.width, s.height, s.bands,
                                                VIPS_FORMAT_UCHAR);
    if (!img) return {};
    if (sixteen_bit) {
        VipsImage* wide = nullptr;
        VipsImage* cast = nullptr;
        const bool ok = v.linear1(img, &wide, 257.0, 0.0, nullptr) == 0 &&
                        v.cast_ushort(wide, &cast, nullptr) == 0;
        if (wide) v.object_unref(wide);
        v.object_unref(img);
        if (!ok) return {};
        img = cast;
        img->Type = VIPS_INTERPRETATION_RGB16;
    }
    if (orientation > 0) v.set_int(img, VIPS_META_ORIENTATION, orientation);
    void* buf = nullptr;
    size_t size = 0;
    const int r = v.write_to_buffer(img, suffix_and_options.c_str(), &buf, &size, nullptr);
    v.object_unref(img);
    if (r) {
        v.error_clear();
        return {};
    }
    Bytes out(static_cast<uint8_t*>(buf), static_cast<uint8_t*>(buf) + size);
    v.free(buf);
    return out;
}

}  // namespace other_pictures
