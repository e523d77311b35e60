// The desktop's thumbnail cache, shared with the file managers: each picture's thumbnail is a
// PNG file $XDG_CACHE_HOME/thumbnails/normal/<MD5 of the picture's file URI>.png (128 pixels at
// most a side) that names its picture (Thumb::URI) and the picture's modification time
// (Thumb::MTime, seconds). A thumbnail that names another time is stale and is made again.
// Any thread may call these; nothing is reported.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "graphics/bitmap.h"

// The largest side of a thumbnail of the "normal" size.
inline constexpr int kCacheThumbSize = 128;

// The file URI of an absolute path: "file://" and the path, every byte outside the letters,
// digits and -_.!~*'()/:@&=+$, written %XX (upper-case hexadecimal), as the desktop writes it.
std::string file_uri(const std::string& absolute_path);

// The desktop's folder of normal-sized thumbnails: $XDG_CACHE_HOME/thumbnails/normal when that
// variable holds an absolute path, otherwise $HOME/.cache/thumbnails/normal; empty without either.
std::string desktop_thumb_cache_folder();
// The folder load_through_thumb_cache uses; empty (the default) leaves the cache alone. The game
// sets the desktop's at its start, before the browser's thread runs.
void set_thumb_cache_folder(const std::string& folder);

// Reads the thumbnail file of uri when it names uri and mtime; false otherwise (missing, stale,
// damaged, another picture's, or larger than a thumbnail can be). The picture is laid on white
// where the thumbnail is transparent.
bool read_cached_thumbnail(const std::string& file, const std::string& uri, int64_t mtime, BitMap& out);

// Writes pic as the thumbnail file of uri (pic as it is, at most kCacheThumbSize a side): the
// folders made as needed (the thumbnail folders only the player's, 0700), the file written
// whole under a temporary name and renamed (readable only by the player). False when it could
// not be written.
bool write_cached_thumbnail(const std::string& file, const std::string& uri, int64_t mtime, const BitMap& pic);

// pic reduced to fit within kCacheThumbSize x kCacheThumbSize, each pixel the average of the
// pixels it covers; a picture that fits already is copied as it is.
void fit_cache_thumbnail(const BitMap& pic, BitMap& out);

// How the browser loads a picture for its thumbnail, through the cache: a fresh cached thumbnail
// when there is one (ours, or a larger one of a file manager's, "large" or "x-large", reduced
// and copied into ours); otherwise load(path, out), reduced with fit_cache_thumbnail and written to
// the cache, so the first and every later opening show the same picture. Pictures in the game's
// own folder (the current folder and below) never go through the cache: load(path, out) alone,
// and neither does any picture while no cache folder is set, nor while the thumbnail folders
// belong to another user or others may write them.
// False when the picture cannot be loaded.
using ThumbPictureLoader = std::function<bool(const std::string& path, BitMap& out)>;
bool load_through_thumb_cache(const std::string& path, BitMap& out, const ThumbPictureLoader& load);
