// Feeds arbitrary bytes to the readers that choose how a picture is read: the EXIF orientation
// of a JPEG file's first segments, the picture turned as it says, and the extension rules of the
// loader and the browser on a name made of the same bytes. Nothing may read outside the bytes,
// and a turned picture keeps its pixels.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "browser/thumb_cache.h"
#include "browser/thumbnail.h"
#include "graphics/exif.h"
#include "graphics/picture_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int orientation = jpeg_exif_orientation(data, size);
    if (orientation < 1 || orientation > 8) std::abort();
    // A small picture of distinct pixels, turned: the same pixels, sides swapped or not.
    DecodedPicture pic;
    pic.width = 3 + int(size % 5);
    pic.height = 2 + int(size % 3);
    uint64_t sum = 0;
    for (int i = 0; i < pic.width * pic.height; ++i) {
        pic.pixels.push_back(uint32_t(i + 1));
        sum += uint32_t(i + 1);
    }
    const int w = pic.width, h = pic.height;
    orient_picture(pic, orientation);
    const bool swapped = orientation_swaps_sides(orientation);
    if (pic.width != (swapped ? h : w) || pic.height != (swapped ? w : h)) std::abort();
    for (uint32_t p : pic.pixels) sum -= p;
    if (sum != 0) std::abort();

    const std::string name(reinterpret_cast<const char*>(data), size);
    const PictureFormat f = picture_format(name);
    // The browser lists exactly what the loader reads.
    const size_t slash = name.find_last_of('/');
    const std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
    if (leaf.size() > 4 && is_picture_name(leaf) != (picture_format(leaf) != PictureFormat::none)) std::abort();
    (void)f;
    // The cache's names: only the characters an address may hold as they are.
    const std::string uri = file_uri("/" + name);
    if (uri.compare(0, 8, "file:///") != 0 || uri.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.!~*'()/:@&=+$,%") != std::string::npos)
        std::abort();
    return 0;
}
