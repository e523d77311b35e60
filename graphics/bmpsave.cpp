// The BMP writer: any rectangle of a bitmap as an uncompressed 24-bit bottom-up BMP file.
#include <cerrno>
#include <cstdio>
#include <vector>

#include "graphics/bitmap.h"
#include "base/paths.h"

namespace {
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}
}  // namespace

bool bmpsave(const std::string& file, const BitMap& bm, int x, int y, int w, int h, int* error) {
    if (w == 0) {
        w = bm.width();
        h = bm.height();
        x = y = 0;
    }
    if (w < 0 || h < 0) {
        if (error) *error = EINVAL;
        return false;
    }
    const uint32_t pad = (4 - (3u * uint32_t(w)) % 4) % 4;
    const size_t row_bytes = 3u * size_t(w) + pad;
    // The whole file is made in memory and handed to the writer, which puts it in place whole.
    std::vector<uint8_t> b(54 + size_t(h) * row_bytes, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, uint32_t(54 + uint64_t(h) * row_bytes));
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, uint32_t(w));
    put32(b, 22, uint32_t(h));
    put16(b, 26, 1);
    put16(b, 28, 24);
    // Rows from the bottom of the rectangle to its top. Pixels outside the bitmap read as
    // white, as reading them from the screen would.
    uint8_t* row = b.data() + 54;
    for (int r = y + h - 1; r >= y; --r, row += row_bytes) {
        const bool in_row = r >= 0 && r < bm.height();
        const uint32_t* src = in_row ? bm.row(r) : nullptr;
        for (int c = 0; c < w; ++c) {
            int sx = x + c;
            uint32_t p = (in_row && sx >= 0 && sx < bm.width()) ? src[sx] : 0xFFFFFFu;
            row[3 * size_t(c)] = uint8_t(p);
            row[3 * size_t(c) + 1] = uint8_t(p >> 8);
            row[3 * size_t(c) + 2] = uint8_t(p >> 16);
        }
    }
    return write_file_unflushed(file, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()), error);
}
