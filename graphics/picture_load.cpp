// BitMap::load: picks the loader by the file name's extension and puts the picture in place.
#include "graphics/picture_load.h"

#include <cstring>
#include <strings.h>

#include "graphics/bitmap.h"
#include "graphics/picture_bmp.h"
#include "graphics/picture_jpeg.h"
#include "graphics/picture_jpeg_upright.h"
#include "graphics/picture_other.h"
#include "base/host.h"

namespace {
// s ends in tail, ASCII letters compared without case.
bool ends_with_letters(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && ::strncasecmp(s.c_str() + s.size() - n, tail, n) == 0;
}

struct Extension {
    const char* tail;
    PictureFormat format;
};
constexpr Extension kModuleExtensions[] = {
    {".PNG", PictureFormat::png},   {".WEBP", PictureFormat::webp}, {".GIF", PictureFormat::gif},
    {".TIF", PictureFormat::tiff},  {".TIFF", PictureFormat::tiff}, {".HEIC", PictureFormat::heif},
    {".HEIF", PictureFormat::heif}, {".AVIF", PictureFormat::avif},
};
}  // namespace

PictureFormat picture_format(const std::string& name) {
    if (name.size() < 5) return PictureFormat::none;
    // The extension counts in any letter case; the name is left as it is, so the file opened is
    // the one named, also beside another whose name differs only in the extension's case.
    if (ends_with_letters(name, ".BMP")) return PictureFormat::bmp;
    if (ends_with_letters(name, ".JPG") || (name.size() > 5 && ends_with_letters(name, ".JPEG"))) return PictureFormat::jpeg;
    for (const Extension& e : kModuleExtensions)
        if (name.size() > std::strlen(e.tail) && ends_with_letters(name, e.tail)) return e.format;
    return PictureFormat::none;
}

// The previous picture goes first, so a load that fails leaves the bitmap empty (0 x 0) rather
// than showing a stale picture.
//
// A .BMP file that cannot be read is not reported here: the callers know what the picture was
// for and say so themselves, using load_failure() for the reason. JPEG files and the module's
// formats report an open, data or size error themselves. A JPEG photo stored sideways (its EXIF
// orientation) is turned upright.
int BitMap::load(std::string& name, const char*, int) {
    clear_picture();
    load_failure_ = LoadFailure::name_refused;
    DecodedPicture pic;
    switch (picture_format(name)) {
    case PictureFormat::bmp: load_failure_ = load_bmp(name, pic); break;
    case PictureFormat::jpeg: load_failure_ = load_jpeg_upright(name, pic); break;
    case PictureFormat::none: report_unknown_format(name); return 0;
    default: load_failure_ = load_other(name, pic); break;
    }
    if (load_failure_ != LoadFailure::none) return 0;
    replace_pixels(pic.width, pic.height, std::move(pic.pixels));
    return 1;
}
