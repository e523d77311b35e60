// The BMP writer: any rectangle of a bitmap as an uncompressed 24-bit bottom-up BMP file.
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

bool bmpsave(const std::string& file, const BitMap& bm, int x, int y, int w, int h) {
    if (w == 0) {
        w = bm.width();
        h = bm.height();
        x = y = 0;
    }
    if (w < 0 || h < 0) return false;
    FILE* f = open_file(file, "wb");
    if (!f) return false;
    const uint32_t pad = (4 - (3u * uint32_t(w)) % 4) % 4;
    const uint32_t row_bytes = 3u * uint32_t(w) + pad;
    std::vector<uint8_t> head(54, 0);
    head[0] = 'B';
    head[1] = 'M';
    put32(head, 2, uint32_t(54 + uint64_t(h) * row_bytes));
    put32(head, 10, 54);
    put32(head, 14, 40);
    put32(head, 18, uint32_t(w));
    put32(head, 22, uint32_t(h));
    put16(head, 26, 1);
    put16(head, 28, 24);
    bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size();
    // Rows from the bottom of the rectangle to its top. Pixels outside the bitmap read as
    // white, as reading them from the screen would.
    std::vector<uint8_t> row(row_bytes, 0);
    for (int r = y + h - 1; ok && r >= y; --r) {
        const bool in_row = r >= 0 && r < bm.height();
        const uint32_t* src = in_row ? bm.row(r) : nullptr;
        for (int c = 0; c < w; ++c) {
            int sx = x + c;
            uint32_t p = (in_row && sx >= 0 && sx < bm.width()) ? src[sx] : 0xFFFFFFu;
            row[3 * size_t(c)] = uint8_t(p);
            row[3 * size_t(c) + 1] = uint8_t(p >> 8);
            row[3 * size_t(c) + 2] = uint8_t(p >> 16);
        }
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    if (std::fclose(f) != 0) ok = false;
    return ok;
}
