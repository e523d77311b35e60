// Feeds arbitrary bytes to the JPEG decoder as a whole file. It must either refuse the stream or
// give a picture of the size it reports, never end the process.
#include <cstdint>
#include <cstdlib>

#include "graphics/bitmap.h"
#include "graphics/picture_jpeg.h"
#include "shell/base/host.h"

namespace {
class QuietHost final : public Host {
public:
    int message_box(WindowId, std::string_view, std::string_view, unsigned) override { return IDOK; }
};
QuietHost g_quiet;

// Smaller than the game's limit so that one input never costs seconds; the limit itself is a
// single comparison, tested by the unit tests.
constexpr int64_t kFuzzMaxPixels = int64_t(1) << 22;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    set_host(&g_quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedPicture pic;
    if (decode_jpeg_memory(data, size, pic, kFuzzMaxPixels) != JpegStatus::ok) {
        if (pic.width != 0 || pic.height != 0 || !pic.pixels.empty()) std::abort();
        return 0;
    }
    if (pic.width <= 0 || pic.height <= 0 ||
        pic.pixels.size() != size_t(pic.width) * size_t(pic.height) ||
        int64_t(pic.pixels.size()) > kFuzzMaxPixels)
        std::abort();
    for (uint32_t p : pic.pixels)
        if (p > 0xFFFFFFu) std::abort();
    BitMap bm(0, 1, 1, "fuzz_jpeg", __LINE__);
    const int w = pic.width, h = pic.height;
    bm.replace_pixels(w, h, std::move(pic.pixels));
    if (bm.width() != w || bm.height() != h) std::abort();
    return 0;
}
