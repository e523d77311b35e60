// The BMP reader. Every number taken from the file is checked against the file's size before it
// is used to index or allocate anything.
#include "graphics/picture_bmp.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "base/paths.h"

namespace {

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t BI_ALPHABITFIELDS = 6;

constexpr size_t kFileHeaderBytes = 14;

// Files larger than this are not read at all: the biggest picture we accept is 400 MB of 32-bit
// pixels, so anything much larger is not a picture we could load.
constexpr int64_t kMaxFileBytes = int64_t(512) << 20;

// RLE data can describe far more pixels than it has bytes: an encoded run covers up to 255
// pixels with 2 bytes, and the escapes (end of line, end of bitmap, delta) skip pixels without
// describing them at all. A file whose pixels are all written by runs has at most 127.5 pixels
// per byte of data, so RLE pictures may have at most 128 pixels per data byte; beyond that only
// a picture left mostly empty by escapes could need more, and for those a free allowance of
// 1 Mpixel (4 MB) covers every small picture. So a tiny file can never make us allocate more
// than 4 MB plus 512 (4 x 128) bytes per byte of its data.
constexpr int64_t kRleFreePixels = int64_t(1) << 20;
constexpr int64_t kRlePixelsPerByte = 128;

uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t rd32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// One colour channel of a 16- or 32-bit pixel given by a bit mask: the masked bits, shifted
// down and scaled so that the mask's full value becomes 255. Masks need not be contiguous; a
// zero mask gives 0.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint64_t max = 0;

    explicit Channel(uint32_t m) : mask(m) {
        if (m) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    uint32_t get(uint32_t px) const {
        if (!max) return 0;
        return uint32_t(((uint64_t((px & mask) >> shift)) * 255 + max / 2) / max);
    }
};

struct Layout {
    int64_t width = 0;
    int64_t height = 0;
    bool top_down = false;
    int bits = 0;
    uint32_t compression = BI_RGB;
    uint32_t masks[3] = {0, 0, 0};
    size_t data_at = 0;                 // offset of the pixel data
    std::vector<uint32_t> palette;      // pixel words, for 1 to 8 bits
};

// Reads and checks both headers and the palette. False for anything this reader refuses;
// too_large is set when the refusal is for the picture's size alone.
bool read_layout(const uint8_t* d, size_t size, Layout& L, bool& too_large) {
    if (size < kFileHeaderBytes + 4 || d[0] != 'B' || d[1] != 'M') return false;
    const uint32_t data_at = rd32(d + 10);
    const uint32_t head = rd32(d + 14);
    if (head != 12 && head != 40 && head != 52 && head != 56 && head != 108 && head != 124)
        return false;
    if (size < kFileHeaderBytes + head) return false;
    const uint8_t* h = d + kFileHeaderBytes;
    size_t palette_at = kFileHeaderBytes + head;
    size_t entry_bytes = 4;
    uint32_t colours_used = 0;

    if (head == 12) {
        // OS/2 core header: 16-bit unsigned sizes, always bottom-up, 3-byte palette entries.
        L.width = rd16(h + 4);
        L.height = rd16(h + 6);
        L.bits = rd16(h + 10);
        if (L.bits != 1 && L.bits != 4 && L.bits != 8 && L.bits != 24) return false;
        entry_bytes = 3;
    } else {
        L.width = int32_t(rd32(h + 4));
        L.height = int32_t(rd32(h + 8));
        L.bits = rd16(h + 14);
        L.compression = rd32(h + 16);
        colours_used = rd32(h + 32);
        if (L.compression == BI_BITFIELDS || L.compression == BI_ALPHABITFIELDS) {
            const uint8_t* m = h + 40;  // inside the larger headers
            if (head == 40) {
                // The plain info header is followed by the masks (a fourth for alpha).
                const size_t mask_bytes = L.compression == BI_ALPHABITFIELDS ? 16 : 12;
                if (size < palette_at + mask_bytes) return false;
                m = d + palette_at;
                palette_at += mask_bytes;
            }
            for (int i = 0; i < 3; ++i) L.masks[i] = rd32(m + 4 * i);
        }
    }

    if (L.width <= 0 || L.height == 0) return false;
    if (L.height < 0) {
        L.top_down = true;
        L.height = -L.height;  // int64: even INT32_MIN turns positive
    }
    switch (L.bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    switch (L.compression) {
    case BI_RGB: break;
    case BI_RLE8: if (L.bits != 8 || L.top_down) return false; break;
    case BI_RLE4: if (L.bits != 4 || L.top_down) return false; break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS: if (L.bits != 16 && L.bits != 32) return false; break;
    default: return false;
    }
    if (L.width * L.height > kMaxPicturePixels) {
        too_large = true;
        return false;
    }
    if (data_at < palette_at || data_at >= size) return false;
    L.data_at = data_at;

    if (L.bits <= 8) {
        // The palette is what lies between the headers and the pixel data, at most the number
        // of colours the header declares (all 2^bits when it declares 0).
        const uint32_t all = 1u << L.bits;
        uint32_t n = colours_used == 0 || colours_used > all ? all : colours_used;
        const size_t room = (data_at - palette_at) / entry_bytes;
        if (n > room) n = uint32_t(room);
        if (n == 0) return false;
        L.palette.resize(n);
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* e = d + palette_at + size_t(i) * entry_bytes;
            L.palette[i] = (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
        }
    } else if (L.compression == BI_RGB) {
        // Uncompressed 16-bit pixels are 5-5-5, 32-bit ones 8-8-8 (the top byte is unused).
        if (L.bits == 16) {
            L.masks[0] = 0x7C00; L.masks[1] = 0x03E0; L.masks[2] = 0x001F;
        } else {
            L.masks[0] = 0xFF0000; L.masks[1] = 0xFF00; L.masks[2] = 0xFF;
        }
    }
    return true;
}

bool decode_rows(const uint8_t* d, size_t size, const Layout& L, DecodedPicture& out) {
    const int64_t w = L.width, h = L.height;
    const int64_t stride = ((w * L.bits + 31) / 32) * 4;
    // The last row may lack its padding; every byte a pixel needs must be in the file.
    const int64_t need = stride * (h - 1) + (w * L.bits + 7) / 8;
    if (need > int64_t(size - L.data_at)) return false;

    const Channel r(L.masks[0]), g(L.masks[1]), b(L.masks[2]);
    const uint32_t colours = uint32_t(L.palette.size());
    out.pixels.assign(size_t(w * h), 0u);
    for (int64_t row = 0; row < h; ++row) {
        const uint8_t* s = d + L.data_at + row * stride;
        uint32_t* o = out.pixels.data() + (L.top_down ? row : h - 1 - row) * w;
        for (int64_t x = 0; x < w; ++x) {
            uint32_t idx = 0;
            switch (L.bits) {
            case 1: idx = (s[x >> 3] >> (7 - (x & 7))) & 1; break;
            case 4: idx = (s[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF; break;
            case 8: idx = s[x]; break;
            case 16: {
                const uint32_t px = rd16(s + 2 * x);
                o[x] = (r.get(px) << 16) | (g.get(px) << 8) | b.get(px);
                continue;
            }
            case 24:
                o[x] = (uint32_t(s[3 * x + 2]) << 16) | (uint32_t(s[3 * x + 1]) << 8) | s[3 * x];
                continue;
            default: {  // 32
                const uint32_t px = rd32(s + 4 * x);
                o[x] = (r.get(px) << 16) | (g.get(px) << 8) | b.get(px);
                continue;
            }
            }
            if (idx >= colours) return false;
            o[x] = L.palette[idx];
        }
    }
    return true;
}

// RLE8 and RLE4. Rows are bottom-up. Pixels the data never writes (skipped by a delta, the
// rest of a line after end-of-line, everything after end-of-bitmap or after data that stops
// early) keep palette index 0, the first palette colour, as they would in a zero-filled bitmap.
// Pixels beyond the right edge are dropped; data beyond the top row is ignored. A command cut
// off by the end of the file, or a palette index out of range, refuses the file.
bool decode_rle(const uint8_t* d, size_t size, const Layout& L, DecodedPicture& out) {
    const int64_t w = L.width, h = L.height;
    const size_t data_bytes = size - L.data_at;
    if (w * h > kRleFreePixels + kRlePixelsPerByte * int64_t(data_bytes)) return false;
    const bool four = L.compression == BI_RLE4;
    const uint32_t colours = uint32_t(L.palette.size());

    std::vector<uint8_t> idx(size_t(w * h), 0);
    int64_t x = 0, y = 0;  // y counts rows from the bottom
    bool bad = false;
    // Writes n pixels starting at x; pixel i has the index value(i). x ends past them, but never
    // further than the right edge, so the loop runs only over pixels that exist.
    auto put = [&](int64_t n, auto value) {
        const int64_t end = std::min(x + n, w);
        uint8_t* row = idx.data() + (h - 1 - y) * w;
        for (int64_t i = 0; x < end; ++x, ++i) {
            const uint8_t v = value(i);
            if (v >= colours) bad = true;
            row[x] = v;
        }
        x = end;
    };

    size_t p = L.data_at;
    while (!bad && y < h && p + 2 <= size) {
        const uint8_t a = d[p], c = d[p + 1];
        p += 2;
        if (a > 0) {
            // Encoded run: a pixels of one index (RLE4: two indices alternating).
            if (four) put(a, [c](int64_t i) { return uint8_t((i & 1) ? c & 0xF : c >> 4); });
            else put(a, [c](int64_t) { return c; });
        } else if (c == 0) {  // end of line
            x = 0;
            ++y;
        } else if (c == 1) {  // end of bitmap
            break;
        } else if (c == 2) {  // delta: move right and up
            if (p + 2 > size) return false;
            x = std::min(x + d[p], w);
            y += d[p + 1];
            p += 2;
        } else {  // absolute run of c pixels, padded to a 16-bit boundary
            const size_t bytes = four ? (c + 1u) / 2 : c;
            if (p + bytes > size) return false;
            const uint8_t* s = d + p;
            if (four) put(c, [s](int64_t i) { return uint8_t((i & 1) ? s[i >> 1] & 0xF : s[i >> 1] >> 4); });
            else put(c, [s](int64_t i) { return s[i]; });
            p += bytes + (bytes & 1);
        }
    }
    if (bad) return false;

    out.pixels.resize(idx.size());
    for (size_t i = 0; i < idx.size(); ++i) out.pixels[i] = L.palette[idx[i]];
    return true;
}

}  // namespace

bool decode_bmp(const uint8_t* data, size_t size, DecodedPicture& out, bool* too_large) {
    out = DecodedPicture{};
    Layout L;
    bool big = false;
    if (too_large) *too_large = false;
    if (!data || !read_layout(data, size, L, big)) {
        if (too_large) *too_large = big;
        return false;
    }
    const bool ok = L.compression == BI_RLE8 || L.compression == BI_RLE4
                        ? decode_rle(data, size, L, out)
                        : decode_rows(data, size, L, out);
    if (!ok) {
        out = DecodedPicture{};
        return false;
    }
    out.width = int(L.width);
    out.height = int(L.height);
    return true;
}

LoadFailure load_bmp(const std::string& name, DecodedPicture& out) {
    out = DecodedPicture{};
    FILE* f = open_regular_file(name);
    if (!f) return LoadFailure::cannot_open;
    std::vector<uint8_t> bytes;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    if (ok && size > kMaxFileBytes) {
        std::fclose(f);
        return LoadFailure::too_large;
    }
    ok = ok && size > 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(size_t(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    if (!ok) return LoadFailure::not_a_picture;
    bool too_large = false;
    if (decode_bmp(bytes.data(), bytes.size(), out, &too_large)) return LoadFailure::none;
    return too_large ? LoadFailure::too_large : LoadFailure::not_a_picture;
}
