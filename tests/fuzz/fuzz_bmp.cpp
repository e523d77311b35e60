// Feeds arbitrary bytes to the BMP reader as a whole file. A picture it accepts must have the
// size it reports and must go into a bitmap as it is.
#include <cstdint>
#include <cstdlib>

#include "graphics/bitmap.h"
#include "graphics/picture_bmp.h"
#include "shell/base/host.h"

namespace {
// Message boxes would print a line per input.
class QuietHost final : public Host {
public:
    int message_box(WindowId, std::string_view, std::string_view, unsigned) override { return IDOK; }
};
QuietHost g_quiet;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    set_host(&g_quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedPicture pic;
    if (!decode_bmp(data, size, pic)) {
        if (pic.width != 0 || pic.height != 0 || !pic.pixels.empty()) std::abort();
        return 0;
    }
    if (pic.width <= 0 || pic.height <= 0 ||
        pic.pixels.size() != size_t(pic.width) * size_t(pic.height) ||
        int64_t(pic.pixels.size()) > kMaxPicturePixels)
        std::abort();
    for (uint32_t p : pic.pixels)
        if (p > 0xFFFFFFu) std::abort();
    BitMap bm(2, 1, 1, "fuzz_bmp", __LINE__);
    const int w = pic.width, h = pic.height;
    bm.replace_pixels(w, h, std::move(pic.pixels));
    if (bm.width() != w || bm.height() != h) std::abort();
    return 0;
}
