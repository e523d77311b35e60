/*
 * Reads and writes the desktop's shared thumbnail files and routes the browser's picture loading
 * through them. load_through_thumb_cache first decides whether a picture may use the cache at all.
 * It then tries a fresh thumbnail of ours, then a larger one of a file manager's, and only then
 * the given loader; a larger thumbnail or a loaded picture is reduced with fit_cache_thumbnail and
 * written back as ours. Reading runs read_small_file, png_chunks_fit, decode_png and compositing
 * on white; writing runs make_cache_folder, encode_png, a once-per-folder sweep of stale
 * temporaries and an atomic write. The shared state is g_cache_folder, set before other threads
 * start, and the mutex-guarded folder in remove_temporaries_once.
 */
#include "browser/thumb_cache.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "base/paths.h"
#include "browser/md5.h"
#include "graphics/png_chunks.h"

namespace {

// Thumbnails of other programs may be larger than ours ("large" ones in the wrong folder);
// nothing larger than this is a thumbnail.
constexpr png_uint_32 kMaxReadSide = 1024;
// A 4 MiB cap on a thumbnail file: anything larger is refused from fstat alone, before any byte is
// read.
constexpr long kMaxFileBytes = long(4) << 20;

// Set once at the start, before the loader's thread exists; read-only afterwards.
std::string g_cache_folder;

// Only a regular, nonempty file up to kMaxFileBytes is read. The vector shrinks to what fread
// returned, so a file cut short after fstat gives fewer bytes, and nothing read at all gives
// false.
bool read_small_file(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "rbe");
    if (!f) return false;
    struct stat st{};
    const bool ok = ::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kMaxFileBytes;
    if (ok) {
        bytes.resize(size_t(st.st_size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    }
    std::fclose(f);
    return ok && !bytes.empty();
}

// The read cursor libpng uses through read_from_memory: at counts the bytes consumed so far and
// never exceeds the vector's size.
struct Source {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t n) {
    auto* s = static_cast<Source*>(png_get_io_ptr(png));
    // A read past the end calls png_error, which longjmps back to decode_png's setjmp, so a
    // truncated file fails instead of reading beyond the vector.
    if (n > s->bytes->size() - s->at) png_error(png, "short file");
    std::memcpy(out, s->bytes->data() + s->at, n);
    s->at += n;
}

void write_to_memory(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), n);
}
void flush_nothing(png_structp) {}

// The tags of the text chunks seen so far match uri and mtime.
struct Tags {
    bool uri = false, mtime = false;
};
// Called once for the chunks before the pixels and once for those after, so a later chunk with the
// same key overrides the earlier verdict. A missing key leaves its flag false. mtime is compared
// as decimal text, so "42" matches 42 but "042" does not.
void check_tags(png_structp png, png_infop info, const std::string& uri, int64_t mtime, Tags& tags) {
    png_textp text = nullptr;
    int n = 0;
    png_get_text(png, info, &text, &n);
    for (int i = 0; i < n; ++i) {
        const std::string_view key = text[i].key ? text[i].key : "";
        const std::string_view value(text[i].text ? text[i].text : "", text[i].text_length);
        if (key == "Thumb::URI") tags.uri = value == uri;
        if (key == "Thumb::MTime") tags.mtime = value == std::to_string(mtime);
    }
}

// Decodes PNG bytes to 8-bit RGBA rows and checks the tags, before and after the pixels.
bool decode_png(const std::vector<uint8_t>& bytes, const std::string& uri, int64_t mtime, int& w, int& h,
                std::vector<uint8_t>& rgba) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png), end = png_create_info_struct(png);
    Source src{&bytes};
    // Only plain objects live across the jump: libpng reports errors by longjmp.
    std::vector<png_bytep>* rows = new std::vector<png_bytep>;
    bool ok = false;
    // setjmp returns nonzero when libpng reports an error; control then lands here with ok still
    // false and goes on to the cleanup.
    if (info && end && !setjmp(png_jmpbuf(png))) {
        png_set_read_fn(png, &src, read_from_memory);
        png_read_info(png, info);
        const png_uint_32 pw = png_get_image_width(png, info), ph = png_get_image_height(png, info);
        // A side of 0 or over 1024 is refused before any allocation, which caps rgba at 1024 x
        // 1024 x 4 bytes.
        if (pw > 0 && ph > 0 && pw <= kMaxReadSide && ph <= kMaxReadSide) {
            // Palette, low-bit gray and tRNS are expanded, 16-bit channels cut to 8, gray made
            // RGB, and an opaque 0xFF alpha added where none exists, so every image arrives as 4
            // bytes a pixel.
            png_set_expand(png);
            png_set_strip_16(png);
            png_set_gray_to_rgb(png);
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            png_set_interlace_handling(png);
            png_read_update_info(png, info);
            w = int(pw), h = int(ph);
            rgba.assign(size_t(pw) * ph * 4, 0);
            rows->resize(ph);
            // Each row pointer aims into rgba, so png_read_image fills the output vector directly,
            // deinterlacing if needed.
            for (png_uint_32 y = 0; y < ph; ++y) (*rows)[y] = rgba.data() + size_t(y) * pw * 4;
            png_read_image(png, rows->data());
            png_read_end(png, end);
            Tags tags;
            check_tags(png, info, uri, mtime, tags);
            check_tags(png, end, uri, mtime, tags);
            // Both tags must be present and match: a well-formed image without them is rejected.
            ok = tags.uri && tags.mtime;
        }
    }
    delete rows;
    png_destroy_read_struct(&png, info ? &info : nullptr, end ? &end : nullptr);
    return ok;
}

// The picture as 8-bit RGB PNG bytes with the cache's text chunks.
bool encode_png(const BitMap& pic, const std::string& uri, int64_t mtime, std::string& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    const int w = pic.width(), h = pic.height();
    std::vector<uint8_t>* row = new std::vector<uint8_t>(size_t(w) * 3);
    const std::string when = std::to_string(mtime);
    bool ok = false;
    if (info && !setjmp(png_jmpbuf(png))) {
        png_set_write_fn(png, &out, write_to_memory, flush_nothing);
        // 8-bit RGB without alpha: each BitMap pixel is read as 0xRRGGBB, and its top byte is not
        // written.
        png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_text text[3] = {};
        const char* keys[3] = {"Thumb::URI", "Thumb::MTime", "Software"};
        const char* values[3] = {uri.c_str(), when.c_str(), "pelto"};
        for (int i = 0; i < 3; ++i) {
            text[i].compression = PNG_TEXT_COMPRESSION_NONE;
            text[i].key = const_cast<char*>(keys[i]);
            text[i].text = const_cast<char*>(values[i]);
        }
        // Uncompressed text chunks carrying the two tags decode_png checks when the file is read
        // back.
        png_set_text(png, info, text, 3);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y) {
            const uint32_t* p = pic.row(y);
            for (int x = 0; x < w; ++x) {
                (*row)[size_t(x) * 3] = uint8_t(p[x] >> 16);
                (*row)[size_t(x) * 3 + 1] = uint8_t(p[x] >> 8);
                (*row)[size_t(x) * 3 + 2] = uint8_t(p[x]);
            }
            png_write_row(png, row->data());
        }
        png_write_end(png, info);
        // ok is set only after png_write_end returns without a longjmp.
        ok = true;
    }
    delete row;
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ok;
}

// A thumbnail folder that another user owns or may write is left alone: what lies there may be
// anyone's picture under this picture's name, and what the game writes there anyone's to
// replace. A folder that is not there yet is the player's to make.
bool folder_is_players(const std::filesystem::path& p) {
    struct stat st{};
    // A missing folder counts as the player's; any other stat error refuses. An existing one must
    // be a directory owned by the effective user with no group or other write bit: mode 0700
    // passes, 0775 fails.
    if (::stat(p.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A game killed while writing a thumbnail leaves its temporary file; the first write of each run
// into a folder removes those that are old enough to be nobody's work in progress.
void remove_temporaries_once(const std::string& folder) {
    // Only the most recent folder is remembered: a call for a different folder sweeps it and
    // replaces the remembered one.
    static std::mutex m;
    static std::string done;
    const std::lock_guard<std::mutex> lock(m);
    if (done == folder) return;
    done = folder;
    remove_stale_temporaries(folder);
}

// Makes each missing folder of the cache's path, the thumbnail folders the player's alone.
bool make_cache_folder(const std::string& folder) {
    std::error_code ec;
    // An existing folder is accepted as it is; its owner and mode are not looked at here.
    if (std::filesystem::is_directory(folder, ec)) return true;
    const std::filesystem::path normal(folder);
    // For ".../.cache/thumbnails/normal", create_directories makes ".../.cache" and above with
    // default modes, then "thumbnails" and "normal" are made with mkdir 0700; EEXIST counts as
    // success.
    const std::filesystem::path thumbnails = normal.parent_path();
    std::filesystem::create_directories(thumbnails.parent_path(), ec);
    for (const std::filesystem::path& p : {thumbnails, normal})
        if (::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // Catches the case where EEXIST came from a non-directory of that name.
    return std::filesystem::is_directory(folder, ec);
}

// True when path lies in the current folder or below it.
bool in_current_folder(const std::filesystem::path& absolute, const std::filesystem::path& cwd) {
    // Purely lexical, with no symlinks resolved. With cwd /g, /g/pics/a.png gives "pics/a.png"
    // (true), /x/a.png gives "../x/a.png" (false), and /g itself gives "." (true).
    const auto rel = absolute.lexically_relative(cwd);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

std::string file_uri(const std::string& absolute_path) {
    // Letters and digits are kept only below 0x80, whatever the locale. The c != 0 test is needed
    // because strchr finds the terminating NUL. A space becomes "%20" and a byte 0xC3 becomes
    // "%C3".
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : absolute_path) {
        if (std::isalnum(c) && c < 0x80) out += char(c);
        else if (std::strchr("-_.!~*'()/:@&=+$,", c) && c != 0) out += char(c);
        else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string desktop_thumb_cache_folder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // Only an absolute value is used: a relative or empty XDG_CACHE_HOME falls back to HOME.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/thumbnails/normal";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/thumbnails/normal";
    return {};
}

void set_thumb_cache_folder(const std::string& folder) { g_cache_folder = folder; }

bool read_cached_thumbnail(const std::string& file, const std::string& uri, int64_t mtime, BitMap& out) {
    std::vector<uint8_t> bytes;
    if (!read_small_file(file, bytes) || !png_chunks_fit(bytes.data(), bytes.size())) return false;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!decode_png(bytes, uri, mtime, w, h, rgba)) return false;
    PixelVector px;
    px.resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < px.size(); ++i) {
        const uint8_t* s = rgba.data() + i * 4;
        const uint32_t a = s[3];
        uint32_t v = 0;
        // Each channel is laid over white with rounding: (s·a + 255·(255−a) + 127) / 255. With a =
        // 0 this gives 255, with a = 255 it gives s, and s = 0, a = 128 gives 32512 / 255 = 127.
        // The channels pack as 0xRRGGBB.
        for (int c = 0; c < 3; ++c) v = v << 8 | ((s[c] * a + 255 * (255 - a) + 127) / 255);
        px[i] = v;
    }
    out.replace_pixels(w, h, std::move(px));
    return true;
}

bool write_cached_thumbnail(const std::string& file, const std::string& uri, int64_t mtime, const BitMap& pic) {
    // An empty or oversize picture is refused, so callers must reduce it with fit_cache_thumbnail
    // first.
    if (!pic.has_picture() || pic.width() > kCacheThumbSize || pic.height() > kCacheThumbSize) return false;
    if (!make_cache_folder(std::filesystem::path(file).parent_path())) return false;
    std::string png;
    if (!encode_png(pic, uri, mtime, png)) return false;
    remove_temporaries_once(std::filesystem::path(file).parent_path());
    if (!write_file_atomic(file, png)) return false;
    ::chmod(file.c_str(), 0600);
    return true;
}

void fit_cache_thumbnail(const BitMap& pic, BitMap& out) {
    const int w = pic.width(), h = pic.height();
    // A picture that already fits is copied row by row, 4 bytes a pixel.
    if (w <= kCacheThumbSize && h <= kCacheThumbSize) {
        PixelVector px;
        px.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) std::memcpy(px.data() + size_t(y) * w, pic.row(y), size_t(w) * 4);
        out.replace_pixels(w, h, std::move(px));
        return;
    }
    // The longer side becomes 128 and the other is scaled and floored, at least 1. For 1000 x 500
    // the result is 128 x 64, and target row 0 averages source rows 0 to 6 (y1 = 500 / 64 = 7).
    const int longer = std::max(w, h);
    const int tw = std::max(1, int(int64_t(w) * kCacheThumbSize / longer));
    const int th = std::max(1, int(int64_t(h) * kCacheThumbSize / longer));
    PixelVector px;
    px.resize(size_t(tw) * size_t(th));
    for (int ty = 0; ty < th; ++ty) {
        // y1 is kept above y0 so every box holds at least one pixel and n is never zero.
        const int y0 = int(int64_t(ty) * h / th), y1 = std::max(y0 + 1, int(int64_t(ty + 1) * h / th));
        for (int tx = 0; tx < tw; ++tx) {
            const int x0 = int(int64_t(tx) * w / tw), x1 = std::max(x0 + 1, int(int64_t(tx + 1) * w / tw));
            uint64_t r = 0, g = 0, b = 0;
            for (int y = y0; y < y1; ++y)
                for (const uint32_t* p = pic.row(y) + x0; p < pic.row(y) + x1; ++p)
                    r += (*p >> 16) & 0xFF, g += (*p >> 8) & 0xFF, b += *p & 0xFF;
            const uint64_t n = uint64_t(y1 - y0) * uint64_t(x1 - x0);
            px[size_t(ty) * tw + tx] = uint32_t((r + n / 2) / n) << 16 | uint32_t((g + n / 2) / n) << 8 | uint32_t((b + n / 2) / n);
        }
    }
    out.replace_pixels(tw, th, std::move(px));
}

bool load_through_thumb_cache(const std::string& path, BitMap& out, const ThumbPictureLoader& load) {
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    const std::string& folder = g_cache_folder;
    // Without a current folder or a cache folder, the picture is loaded straight, uncached.
    if (ec || folder.empty()) return load(path, out);
    // An absolute path stays as it is under operator/, and a relative one is joined to cwd; the
    // normalisation is lexical only.
    const std::filesystem::path absolute = (cwd / path).lexically_normal();
    // sizes is the thumbnails folder itself; testing it keeps cached thumbnails from being
    // thumbnailed.
    const std::filesystem::path sizes = std::filesystem::path(folder).parent_path();
    struct stat st{};
    // The game's own pictures look as they always have; a thumbnail is never made of a thumbnail.
    if (in_current_folder(absolute, cwd) || in_current_folder(absolute, sizes) || ::stat(path.c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode) || !folder_is_players(sizes) || !folder_is_players(folder))
        return load(path, out);
    const std::string uri = file_uri(absolute.string());
    const std::string file = folder + "/" + md5_hex(uri) + ".png";
    // The modification time is taken in whole seconds, as Thumb::MTime holds it.
    const int64_t mtime = int64_t(st.st_mtime);
    if (read_cached_thumbnail(file, uri, mtime, out)) return true;
    BitMap loaded(0, 1, 1, "thumb", __LINE__);
    // A file manager that shows larger thumbnails keeps them beside ours ("large" 256, "x-large"
    // 512 pixels): one of those, reduced, is as good, and is copied into ours.
    for (const char* other : {"large", "x-large"}) {
        // A missing larger folder passes folder_is_players, but its read then fails and the loop
        // moves on.
        if (!folder_is_players(sizes / other) ||
            !read_cached_thumbnail((sizes / other / (md5_hex(uri) + ".png")).string(), uri, mtime, loaded)) continue;
        fit_cache_thumbnail(loaded, out);
        // true is returned even if this write fails; a later opening then finds the larger
        // thumbnail, or calls the loader, again.
        write_cached_thumbnail(file, uri, mtime, out);
        return true;
    }
    // A loader failure returns false and nothing is written.
    if (!load(path, loaded)) return false;
    fit_cache_thumbnail(loaded, out);
    write_cached_thumbnail(file, uri, mtime, out);
    return true;
}
