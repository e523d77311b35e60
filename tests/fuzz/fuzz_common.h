// What the fuzz targets share: a host that keeps message boxes quiet, and the check every
// picture decoder's result must pass.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "graphics/bitmap.h"
#include "graphics/picture_bmp.h"
#include "base/host.h"

// Message boxes would print a line per input; every question is answered with its first button.
class QuietHost final : public Host {
public:
    int message_box(WindowId, std::string_view, std::string_view, unsigned) override { return IDOK; }
};

// A refused stream leaves an empty picture; an accepted one has the size it reports, within the
// limit, with colour words only, and goes into a bitmap of the given type as it is.
inline void check_decoded(bool accepted, DecodedPicture& pic, int64_t max_pixels, int bit_type) {
    if (!accepted) {
        if (pic.width != 0 || pic.height != 0 || !pic.pixels.empty()) std::abort();
        return;
    }
    if (pic.width <= 0 || pic.height <= 0 || pic.pixels.size() != size_t(pic.width) * size_t(pic.height) ||
        int64_t(pic.pixels.size()) > max_pixels)
        std::abort();
    for (uint32_t p : pic.pixels)
        if (p > 0xFFFFFFu) std::abort();
    BitMap bm(bit_type, 1, 1, "fuzz", __LINE__);
    const int w = pic.width, h = pic.height;
    bm.replace_pixels(w, h, std::move(pic.pixels));
    if (bm.width() != w || bm.height() != h) std::abort();
}
