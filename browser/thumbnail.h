// The browser's pictures: which files of a folder it lists, in which order, and how one picture
// becomes an 80 x 80 thumbnail. Pure functions; any thread may call them (none shows a message
// or writes the trace log, except list_pictures through the host, see there).
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/picture_bmp.h"

inline constexpr int kThumbSize = 80;
// The ground of the browser and of every thumbnail: RGB(245, 251, 211).
inline constexpr COLORREF kViewGround = rgb(245, 251, 211);
// At most this many pictures of a folder are listed.
inline constexpr int kMaxPictures = 1000;
// Pictures this wide or high (or more) are halved first, so the last reduction works on a
// smaller source.
inline constexpr int kHalfStretchFrom = 1500;

// Where a picture of w x h pixels lies in its thumbnail: the longer side fills 80 pixels, the
// other keeps the proportion (at least 1 pixel), centred.
struct ThumbPlace {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ThumbPlace&) const = default;
};
ThumbPlace thumb_place(int w, int h);

// Fills thumb (80 x 80) with the ground and stretches pic into its place; pictures of 1500
// pixels or more a side go through half_stretch.
void make_thumbnail(const BitMap& pic, BitMap& thumb);
// Stretches pic to half its size ((w / 2) x (h / 2)), then that into the rectangle (x, y, w, h)
// of dst.
void half_stretch(const BitMap& pic, BitMap& dst, int x, int y, int w, int h);

// True when name ends in ".bmp", ".jpg" or ".jpeg", or in an extension of the picture module's
// formats (".png", ".webp", ".gif", ".tif", ".tiff", ".heic", ".heif", ".avif"), in any letter
// case (ASCII letters only; the first character is never the dot looked for). The name itself is not changed: the browser
// keeps every file's name exactly as the folder gives it.
bool is_picture_name(std::string_view name);

// The folder the browser lists, as the file system names it: folder is a name from the
// settings (separators '\' or '/', letter case as the player typed it), resolved by the path
// resolver, without a trailing separator ("." for the current folder).
std::string picture_folder(const std::string& folder);

// The pictures of folder (a settings name, see picture_folder): every entry whose name has more
// than 4 bytes and passes is_picture_name, as picture_folder(folder) + '/' + the name exactly as
// the folder gives it (bytes, not necessarily UTF-8; a backslash in it is part of the name), at
// most the first 1000 the folder gives, sorted with picture_order. Beyond 1000 the host shows
// "1000個以上のファイルは無視します。" once; when called off the GUI thread, the host runs that
// box on the GUI thread and this thread waits. A folder that cannot be read gives an empty list.
std::vector<std::string> list_pictures(const std::string& folder);

// The order of the browser: the player's collation (LC_COLLATE, LC_ALL or LANG of the
// environment), letter case counting, as the system's own string order; equal-collating names
// fall back to their bytes, so the order is total. In the C and C.UTF-8 locales this is the
// order of the bytes, that is of the characters' code points.
bool picture_order(const std::string& a, const std::string& b);

// Loads a picture for its thumbnail, quietly: false (no message) when it cannot be read. path is
// a listed path and is opened exactly as it is, not through the path resolver (which would read
// a backslash in a name as a separator, or take a file whose name differs only in case). Every
// picture is decoded reduced, to no less than twice its thumbnail's size (a JPEG file by the
// decoder's own scaling, a BMP file by reading every k-th pixel of every k-th row, the module's
// formats by their own shrinking), so a thumbnail costs little memory whatever the picture's
// size, and turned upright. A picture outside the game's own folder goes through the desktop's
// thumbnail cache (browser/thumb_cache.h): it comes out at most 128 pixels a side, from the
// cache when a fresh thumbnail is there. When cancel is given and becomes true, the decode stops
// within a row and the picture is not read (false).
bool load_thumbnail_picture(const std::string& path, BitMap& out, const std::atomic<bool>* cancel = nullptr);
