#include "browser/thumbnail.h"

#include <dirent.h>
#include <locale.h>

#include <algorithm>
#include <cstring>

#include "base/host.h"
#include "base/paths.h"
#include "graphics/picture_jpeg.h"

namespace {
constexpr const char* kMod = "load";

bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}
}  // namespace

ThumbPlace thumb_place(int w, int h) {
    ThumbPlace t;
    if (h < w) {
        t.w = kThumbSize;
        t.h = int(int64_t(h) * kThumbSize / w);
    } else {
        t.h = kThumbSize;
        t.w = h > 0 ? int(int64_t(w) * kThumbSize / h) : 0;
    }
    t.w = std::max(t.w, 1);
    t.h = std::max(t.h, 1);
    t.x = (kThumbSize - t.w) / 2;
    t.y = (kThumbSize - t.h) / 2;
    return t;
}

void half_stretch(const BitMap& pic, BitMap& dst, int x, int y, int w, int h) {
    // A picture one pixel thin keeps that pixel: a half of it would be nothing to show.
    const int hw = std::max(pic.width() / 2, 1), hh = std::max(pic.height() / 2, 1);
    BitMap half(0, hw, hh, kMod, __LINE__);
    half.stretch_blt(0, 0, hw, hh, pic, 0, 0, pic.width(), pic.height(), SRCCOPY, kMod, __LINE__);
    dst.stretch_blt(x, y, w, h, half, 0, 0, hw, hh, SRCCOPY, kMod, __LINE__);
}

void make_thumbnail(const BitMap& pic, BitMap& thumb) {
    thumb.pat_blt(0, 0, kThumbSize, kThumbSize, kViewGround, kMod, __LINE__);
    if (!pic.has_picture()) return;
    const ThumbPlace t = thumb_place(pic.width(), pic.height());
    if (pic.width() >= kHalfStretchFrom || pic.height() >= kHalfStretchFrom)
        half_stretch(pic, thumb, t.x, t.y, t.w, t.h);
    else
        thumb.stretch_blt(t.x, t.y, t.w, t.h, pic, 0, 0, pic.width(), pic.height(), SRCCOPY, kMod, __LINE__);
}

bool is_picture_name(std::string& name) {
    if (name.empty()) return false;
    size_t i = name.size() - 1;
    for (; i > 0 && name[i] != '.'; --i)
        if (name[i] >= 'a' && name[i] <= 'z') name[i] = char(name[i] - 'a' + 'A');
    if (i == 0) return false;  // no '.' after the first character
    const size_t k = name.size() - i - 1;
    return (k == 3 && (ends_with(name, ".BMP") || ends_with(name, ".JPG"))) || (k == 4 && ends_with(name, ".JPEG"));
}

bool picture_order(const std::string& a, const std::string& b) {
    // The player's collation, made once; strcoll_l leaves the program's own locale alone and
    // may be used from any thread.
    static const locale_t collation = newlocale(LC_COLLATE_MASK, "", locale_t(nullptr));
    if (collation) {
        const int c = strcoll_l(a.c_str(), b.c_str(), collation);
        if (c != 0) return c < 0;
    }
    return a < b;
}

std::vector<std::string> list_pictures(const std::string& folder) {
    std::vector<std::string> paths;
    std::string dir = folder;
    while (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
    DIR* d = ::opendir(resolve_path(dir.empty() ? "." : dir).c_str());
    if (!d) return paths;
    bool told = false;
    // Every entry is looked at ("." and ".." are too short to pass): the order of a folder's
    // entries is the file system's, with no "." entry that could be skipped unseen.
    while (const dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name.size() <= 4 || !is_picture_name(name)) continue;
        if (int(paths.size()) < kMaxPictures) {
            paths.push_back(folder + name);
        } else if (!told) {
            told = true;
            host().message_box(nullptr, "1000個以上のファイルは無視します。", "pelto", MB_OK);
        }
    }
    ::closedir(d);
    std::sort(paths.begin(), paths.end(), picture_order);
    return paths;
}

bool load_thumbnail_picture(const std::string& path, BitMap& out) {
    DecodedPicture pic;
    if (ends_with(path, ".BMP")) {
        if (load_bmp(path, pic) != LoadFailure::none) return false;
    } else if (ends_with(path, ".JPG") || ends_with(path, ".JPEG")) {
        FILE* f = open_regular_file(path);
        if (!f) return false;
        // Twice the thumbnail's size is enough for the stretch to pick its pixels from.
        const JpegMinSize twice = [](int64_t w, int64_t h) {
            const int cw = int(std::min<int64_t>(w, 1 << 30)), ch = int(std::min<int64_t>(h, 1 << 30));
            const ThumbPlace t = thumb_place(cw, ch);
            return std::pair<int64_t, int64_t>(2 * t.w, 2 * t.h);
        };
        const JpegStatus st = decode_jpeg_file_reduced(f, pic, twice);
        std::fclose(f);
        if (st != JpegStatus::ok) return false;
    } else {
        return false;
    }
    if (pic.width <= 0 || pic.height <= 0) return false;
    out.replace_pixels(pic.width, pic.height, std::move(pic.pixels));
    return true;
}
