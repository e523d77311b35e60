// BitMap::load: picks the loader by the file name's extension and puts the picture in place.
#include "graphics/picture_load.h"

#include <cstring>

#include "graphics/bitmap.h"
#include "graphics/picture_bmp.h"
#include "graphics/picture_jpeg.h"
#include "base/host.h"

namespace {
bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

void refuse_name() {
    host().message_box(nullptr, "画像が読み込めません。\n(拡張子が.BMP .JPG .JPEGでない)", "glapi", MB_OK);
}
}  // namespace

PictureFormat picture_format(std::string& name) {
    if (name.size() < 5) return PictureFormat::none;
    // The extension is compared in upper case, and the caller's name keeps it that way
    // (photo.jpg becomes photo.JPG); the path resolver still finds the file on a case-sensitive
    // file system. Only ASCII letters change, so multi-byte characters are left intact.
    for (size_t i = name.size() - 4; i < name.size(); ++i)
        if (name[i] >= 'a' && name[i] <= 'z') name[i] = char(name[i] - 'a' + 'A');
    if (ends_with(name, ".BMP")) return PictureFormat::bmp;
    if (ends_with(name, ".JPG") || (name.size() > 5 && ends_with(name, ".JPEG"))) return PictureFormat::jpeg;
    return PictureFormat::none;
}

// The previous picture goes first, so a load that fails leaves the bitmap empty (0 x 0) rather
// than showing a stale picture.
//
// A .BMP file that cannot be read is not reported here: the callers know what the picture was
// for and say so themselves, using load_failure() for the reason. JPEG files report an open,
// data or size error themselves.
int BitMap::load(std::string& name, const char*, int) {
    clear_picture();
    load_failure_ = LoadFailure::name_refused;
    DecodedPicture pic;
    switch (picture_format(name)) {
    case PictureFormat::bmp: load_failure_ = load_bmp(name, pic); break;
    case PictureFormat::jpeg: load_failure_ = load_jpeg(name, pic); break;
    case PictureFormat::none: refuse_name(); return 0;
    }
    if (load_failure_ != LoadFailure::none) return 0;
    replace_pixels(pic.width, pic.height, std::move(pic.pixels));
    return 1;
}
