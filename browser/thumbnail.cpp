#include "browser/thumbnail.h"

#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "base/i18n.h"
#include "base/host.h"
#include "base/paths.h"
#include "browser/thumb_cache.h"
#include "graphics/picture_jpeg.h"
#include "graphics/picture_jpeg_upright.h"
#include "graphics/picture_load.h"
#include "graphics/picture_other.h"

namespace {
constexpr const char* kMod = "load";

// a and b are equal ignoring the case of ASCII letters.
bool same_letters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool ends_with_letters(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && same_letters(s.substr(s.size() - tail.size()), tail);
}

// Opens path exactly as it is for binary reading, only when it is a regular file (a pipe or a
// device would make the loader wait).
FILE* open_exact(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st{};
    const int flags = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::fcntl(fd, F_GETFL) : -1;
    FILE* f = flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? nullptr : ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

// Twice the thumbnail's size is enough for the stretch to pick its pixels from.
std::pair<int64_t, int64_t> twice_the_thumbnail(int64_t w, int64_t h) {
    const int cw = int(std::min<int64_t>(w, 1 << 30)), ch = int(std::min<int64_t>(h, 1 << 30));
    const ThumbPlace t = thumb_place(cw, ch);
    return {2 * t.w, 2 * t.h};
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

bool is_picture_name(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;  // no '.' after the first character
    const std::string_view ext = name.substr(dot);
    static constexpr std::string_view kExtensions[] = {".bmp", ".jpg", ".jpeg", ".png", ".webp", ".gif",
                                                       ".tif", ".tiff", ".heic", ".heif", ".avif"};
    return std::any_of(std::begin(kExtensions), std::end(kExtensions), [&](std::string_view e) { return same_letters(ext, e); });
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

std::string picture_folder(const std::string& folder) {
    std::string dir = folder;
    while (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
    return resolve_path(dir.empty() ? "." : dir);
}

std::vector<std::string> list_pictures(const std::string& folder) {
    std::vector<std::string> paths;
    const std::string dir = picture_folder(folder);
    const std::string prefix = dir.back() == '/' ? dir : dir + '/';
    DIR* d = ::opendir(dir.c_str());
    if (!d) return paths;
    bool told = false;
    // Every entry is looked at ("." and ".." are too short to pass): the order of a folder's
    // entries is the file system's, with no "." entry that could be skipped unseen.
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name.size() <= 4 || !is_picture_name(name)) continue;
        if (int(paths.size()) < kMaxPictures) {
            paths.push_back(prefix + std::string(name));
        } else if (!told) {
            told = true;
            host().message_box(nullptr, tr("1000個以上のファイルは無視します。"), "pelto", MB_OK);
        }
    }
    ::closedir(d);
    std::sort(paths.begin(), paths.end(), picture_order);
    return paths;
}

// The picture itself, without the desktop's thumbnail cache.
static bool load_picture_uncached(const std::string& path, BitMap& out, const std::atomic<bool>* cancel) {
    DecodedPicture pic;
    bool ok = false;
    const bool bmp = ends_with_letters(path, ".bmp");
    const bool jpeg = ends_with_letters(path, ".jpg") || ends_with_letters(path, ".jpeg");
    const bool other = !bmp && !jpeg && is_module_format(picture_format(path));
    if (!bmp && !jpeg && !other) return false;
    FILE* f = open_exact(path);
    if (!f) return false;
    if (bmp)
        ok = decode_bmp_file_reduced(f, pic, twice_the_thumbnail, cancel);
    else if (jpeg)
        ok = decode_jpeg_file_reduced_upright(f, pic, twice_the_thumbnail, cancel) == JpegStatus::ok;
    else
        ok = decode_other_file(f, pic, 2 * kThumbSize, nullptr, cancel) == OtherStatus::ok;
    std::fclose(f);
    if (!ok || pic.width <= 0 || pic.height <= 0) return false;
    out.replace_pixels(pic.width, pic.height, std::move(pic.pixels));
    return true;
}

bool load_thumbnail_picture(const std::string& path, BitMap& out, const std::atomic<bool>* cancel) {
    return load_through_thumb_cache(path, out, [cancel](const std::string& p, BitMap& o) {
        return load_picture_uncached(p, o, cancel);
    });
}
