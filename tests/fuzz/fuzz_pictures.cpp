// Feeds arbitrary bytes to the picture module (PNG, WebP, GIF, TIFF, HEIF, AVIF through the
// decoders our module drives) and to the reader of the desktop's cached thumbnails. The first
// byte chooses whole or reduced decoding. Either the bytes are refused or the picture has the
// size it reports, never the process ended.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "browser/thumb_cache.h"
#include "graphics/picture_other.h"
#include "tests/fuzz/fuzz_common.h"

namespace {
QuietHost g_quiet;
std::string g_file;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    set_host(&g_quiet);
    set_picture_module_file(PELTO_PICTURE_MODULE);
    g_file = "/tmp/pelto-fuzz-thumb-" + std::to_string(::getpid()) + ".png";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int box = data[0] % 2 ? 160 : 0;
    DecodedPicture pic;
    OtherSource source;
    const bool ok = decode_other_memory(data + 1, size - 1, pic, box, &source) == OtherStatus::ok;
    check_decoded(ok, pic, kMaxPicturePixels, 0);
    if (ok && box && (pic.width > box || pic.height > box)) std::abort();

    FILE* f = std::fopen(g_file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    BitMap thumb(0, 1, 1, "fuzz", __LINE__);
    if (read_cached_thumbnail(g_file, "file:///x.png", 1, thumb) && !thumb.has_picture()) std::abort();
    std::remove(g_file.c_str());
    return 0;
}
