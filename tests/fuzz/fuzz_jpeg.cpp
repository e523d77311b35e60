// Feeds arbitrary bytes to the JPEG decoder as a whole file. It must either refuse the stream or
// give a picture of the size it reports, never end the process.
#include <cstdint>
#include <cstdlib>

#include "graphics/bitmap.h"
#include "graphics/picture_jpeg.h"
#include "base/host.h"
#include "tests/fuzz/fuzz_common.h"

namespace {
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
    const bool ok = decode_jpeg_memory(data, size, pic, kFuzzMaxPixels) == JpegStatus::ok;
    check_decoded(ok, pic, kFuzzMaxPixels, 0);
    return 0;
}
