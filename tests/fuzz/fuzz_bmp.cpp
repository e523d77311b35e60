// Feeds arbitrary bytes to the BMP reader as a whole file. A picture it accepts must have the
// size it reports and must go into a bitmap as it is.
#include <cstdint>
#include <cstdlib>

#include "graphics/bitmap.h"
#include "graphics/picture_bmp.h"
#include "base/host.h"
#include "tests/fuzz/fuzz_common.h"

namespace {
QuietHost g_quiet;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    set_host(&g_quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedPicture pic;
    const bool ok = decode_bmp(data, size, pic);
    check_decoded(ok, pic, kMaxPicturePixels, 2);
    return 0;
}
