// BitMap storage: construction, row layout and pixel access. Drawing operations live in
// bitmap_draw.cpp, picture loading in picture_*.cpp.
#include "graphics/bitmap.h"

#include <algorithm>
#include <new>

#include "graphics/glapi.h"

namespace {
TextRenderer g_text_renderer = nullptr;

// A bitmap larger than this is refused as an allocation failure rather than attempted.
constexpr int64_t kMaxPixels = int64_t(1) << 28;  // 256 Mpixel, 1 GiB
}  // namespace

void set_text_renderer(TextRenderer r) { g_text_renderer = r; }
TextRenderer current_text_renderer() { return g_text_renderer; }

BitMap::BitMap(int bit_type, int width, int height, Unfilled, const char* mod, int line) {
    if (bit_type < 0 || bit_type > 2) glapi_error(mod, line, "bit_type error", 0);
    bit_type_ = bit_type;
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    const char* what = bit_type == 2 ? "CreateDIBSection" : bit_type == 1 ? "CreateBitmap" : "CreateCompatibleBitmap";
    if (int64_t(width) * height > kMaxPixels) glapi_error(mod, line, what, 0);
    pixels_.resize(size_t(width) * size_t(height));
    width_ = width;
    height_ = height;
    set_layout();
}

BitMap::BitMap(int bit_type, int width, int height, const char* mod, int line)
    : BitMap(bit_type, width, height, Unfilled{}, mod, line) {
    // A new bitmap is black, like a freshly created screen bitmap; callers paint it first. A
    // block fresh from the kernel is zero already, and stays untouched where nobody draws.
    if (!fresh_pixel_block(pixels_)) std::fill(pixels_.begin(), pixels_.end(), 0u);
}

std::unique_ptr<BitMap> BitMap::unfilled(int bit_type, int width, int height, const char* mod, int line) {
    return std::unique_ptr<BitMap>(new BitMap(bit_type, width, height, Unfilled{}, mod, line));
}

BitMap::~BitMap() = default;

void BitMap::set_layout() {
    if (width_ <= 0 || height_ <= 0) {
        top_ = pixels_.data();
        stride_ = 0;
        return;
    }
    if (bit_type_ == 2) {
        // Bottom-up: memory row 0 is the bottom row of the picture.
        top_ = pixels_.data() + size_t(height_ - 1) * size_t(width_);
        stride_ = -ptrdiff_t(width_);
    } else {
        top_ = pixels_.data();
        stride_ = ptrdiff_t(width_);
    }
}

uint32_t* BitMap::get_bits(const char* mod, int line) {
    if (bit_type_ != 2) glapi_error(mod, line, "NOT DIB FORMAT", 0);
    return pixels_.data();
}

int BitMap::get_object(BitmapInfo* out, const char*, int) const {
    BitmapInfo i;
    i.width = width_;
    i.height = height_;
    i.planes = 1;
    i.bits_pixel = bit_type_ == 1 ? 1 : 32;
    i.width_bytes = bit_type_ == 1 ? ((width_ + 15) / 16) * 2 : width_ * 4;
    i.bits = bit_type_ == 2 ? const_cast<uint32_t*>(pixels_.data()) : nullptr;
    *out = i;
    return 1;
}

COLORREF BitMap::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
    return pixel_to_colorref(row(y)[x]);
}

void BitMap::set_pixel(int x, int y, COLORREF colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint32_t p = colorref_to_pixel(colour);
    if (bit_type_ == 1) p = p == 0xFFFFFFu ? 0xFFFFFFu : 0u;
    row(y)[x] = p;
}

void BitMap::replace_pixels(int w, int h, const std::vector<uint32_t>& top_down) {
    replace_pixels(w, h, PixelVector(top_down.begin(), top_down.end()));
}

void BitMap::replace_pixels(int w, int h, PixelVector&& top_down) {
    if (w <= 0 || h <= 0 || top_down.size() != size_t(w) * size_t(h)) {
        clear_picture();
        return;
    }
    width_ = w;
    height_ = h;
    if (bit_type_ == 2) {
        // Store bottom-up.
        pixels_.resize(top_down.size());
        for (int y = 0; y < h; ++y)
            std::copy_n(top_down.data() + size_t(y) * w, w, pixels_.data() + size_t(h - 1 - y) * w);
    } else {
        pixels_ = std::move(top_down);
        if (bit_type_ == 1)
            for (auto& p : pixels_) p = (p & 0xFFFFFFu) == 0xFFFFFFu ? 0xFFFFFFu : 0u;
    }
    set_layout();
}

void BitMap::clear_picture() {
    pixels_.clear();
    pixels_.shrink_to_fit();
    width_ = height_ = 0;
    set_layout();
}
