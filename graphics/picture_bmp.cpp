// The BMP reader. Every number taken from the file is checked against the file's size before it
// is used to index or allocate anything.
#include "graphics/picture_bmp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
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
// too_large is set when the refusal is for the picture's size alone. Only the headers and at most
// 256 palette entries are read, all within the first 1200 bytes: d may hold only the first
// 2048 bytes of a file of size bytes.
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

// One pixel of an uncompressed row: p points to the byte that holds pixel x (x only tells where
// in that byte a pixel of 1 or 4 bits lies). False for a palette index beyond the palette.
struct PixelReader {
    // Copies of the layout's numbers: the pixels written cannot be taken for them.
    int bits;
    const uint32_t* palette;
    uint32_t colours;
    Channel r, g, b;
    explicit PixelReader(const Layout& l)
        : bits(l.bits), palette(l.palette.data()), colours(uint32_t(l.palette.size())), r(l.masks[0]), g(l.masks[1]),
          b(l.masks[2]) {}

    template <int Bits>
    bool read_as(const uint8_t* p, int64_t x, uint32_t& out) const {
        uint32_t idx = 0;
        if constexpr (Bits == 1) {
            idx = (p[0] >> (7 - (x & 7))) & 1;
        } else if constexpr (Bits == 4) {
            idx = (p[0] >> ((x & 1) ? 0 : 4)) & 0xF;
        } else if constexpr (Bits == 8) {
            idx = p[0];
        } else if constexpr (Bits == 16) {
            const uint32_t px = rd16(p);
            out = (r.get(px) << 16) | (g.get(px) << 8) | b.get(px);
            return true;
        } else if constexpr (Bits == 24) {
            out = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
            return true;
        } else {
            const uint32_t px = rd32(p);
            out = (r.get(px) << 16) | (g.get(px) << 8) | b.get(px);
            return true;
        }
        if (idx >= colours) return false;
        out = palette[idx];
        return true;
    }
    bool read(const uint8_t* p, int64_t x, uint32_t& out) const {
        switch (bits) {
        case 1: return read_as<1>(p, x, out);
        case 4: return read_as<4>(p, x, out);
        case 8: return read_as<8>(p, x, out);
        case 16: return read_as<16>(p, x, out);
        case 24: return read_as<24>(p, x, out);
        default: return read_as<32>(p, x, out);
        }
    }
    // The byte of a row that holds pixel x, and how many bytes from there the pixel takes.
    int64_t byte_of(int64_t x) const { return int64_t((uint64_t(x) * unsigned(bits)) >> 3); }
    size_t bytes() const { return size_t(std::max(bits / 8, 1)); }
};

int64_t row_stride(const Layout& L) { return ((L.width * L.bits + 31) / 32) * 4; }

// The last row may lack its padding; every byte a pixel needs must be in the file.
bool rows_in_file(const Layout& L, size_t size) {
    const int64_t need = row_stride(L) * (L.height - 1) + (L.width * L.bits + 7) / 8;
    return need <= int64_t(size - L.data_at);
}

template <int Bits>
bool decode_rows_of(const uint8_t* d, const Layout& L, DecodedPicture& out) {
    const int64_t w = L.width, h = L.height, stride = row_stride(L);
    const PixelReader px(L);
    out.pixels.assign(size_t(w * h), 0u);
    for (int64_t row = 0; row < h; ++row) {
        const uint8_t* s = d + L.data_at + row * stride;
        uint32_t* o = out.pixels.data() + (L.top_down ? row : h - 1 - row) * w;
        for (int64_t x = 0; x < w; ++x)
            if (!px.read_as<Bits>(s + x * Bits / 8, x, o[x])) return false;
    }
    return true;
}

bool decode_rows(const uint8_t* d, size_t size, const Layout& L, DecodedPicture& out) {
    if (!rows_in_file(L, size)) return false;
    switch (L.bits) {
    case 1: return decode_rows_of<1>(d, L, out);
    case 4: return decode_rows_of<4>(d, L, out);
    case 8: return decode_rows_of<8>(d, L, out);
    case 16: return decode_rows_of<16>(d, L, out);
    case 24: return decode_rows_of<24>(d, L, out);
    default: return decode_rows_of<32>(d, L, out);
    }
}

// Which pixels of a w x h picture a decoder keeps: every k-th column and row, starting at off,
// out_w x out_h of them. The whole picture is k = 1, off = 0.
struct Sampling {
    int64_t k = 1, off = 0, out_w = 0, out_h = 0;

    static Sampling whole(const Layout& L) { return {1, 0, L.width, L.height}; }
    int64_t last_column() const { return off + (out_w - 1) * k; }
    // The kept column at or after x; past the last one, a column no picture reaches.
    int64_t next_column(int64_t x) const {
        const int64_t c = x <= off ? off : off + (x - off + k - 1) / k * k;
        return c <= last_column() ? c : INT64_MAX;
    }
    // The kept row t (counted from the top) in the output, or -1.
    int64_t out_row(int64_t t) const {
        if (k == 1) return t < out_h ? t : -1;
        if (t < off || (t - off) % k != 0 || (t - off) / k >= out_h) return -1;
        return (t - off) / k;
    }
};

// The bytes of a picture held in memory.
struct MemoryBytes {
    const uint8_t* d;
    size_t size;
    const uint8_t* at(size_t offset, size_t n) const { return offset <= size && n <= size - offset ? d + offset : nullptr; }
    bool failed() const { return false; }
};

// RLE8 and RLE4. Rows are bottom-up. Pixels the data never writes (skipped by a delta, the
// rest of a line after end-of-line, everything after end-of-bitmap or after data that stops
// early) keep palette index 0, the first palette colour, as they would in a zero-filled bitmap.
// Pixels beyond the right edge are dropped; data beyond the top row is ignored. A command cut
// off by the end of the file, or a palette index out of range, refuses the file (also outside
// the pixels kept: a reduced picture is made only of a file that loads whole).
template <class Bytes>
bool decode_rle(Bytes& src, size_t size, const Layout& L, const Sampling& S, DecodedPicture& out) {
    const int64_t w = L.width, h = L.height;
    const size_t data_bytes = size - L.data_at;
    if (w * h > kRleFreePixels + kRlePixelsPerByte * int64_t(data_bytes)) return false;
    const bool four = L.compression == BI_RLE4;
    const uint32_t colours = uint32_t(L.palette.size());

    std::vector<uint8_t> idx(size_t(S.out_w * S.out_h), 0);
    int64_t x = 0, y = 0;  // y counts rows from the bottom
    bool bad = false;
    // Writes n pixels starting at x; pixel i has the index value(i). x ends past them, but never
    // further than the right edge, so the loop runs only over pixels that exist.
    auto put = [&](int64_t n, auto value) {
        const int64_t end = std::min(x + n, w);
        const int64_t out_row = S.out_row(h - 1 - y);
        uint8_t* row = out_row < 0 ? nullptr : idx.data() + out_row * S.out_w;
        if (S.k == 1 && row) {  // the whole picture: every pixel is kept
            for (int64_t i = 0; x < end; ++x, ++i) {
                const uint8_t v = value(i);
                if (v >= colours) bad = true;
                row[x] = v;
            }
            return;
        }
        const int64_t last = S.last_column();
        int64_t keep = S.next_column(x), to = row && keep != INT64_MAX ? (keep - S.off) / S.k : 0;
        for (int64_t i = 0; x < end; ++x, ++i) {
            const uint8_t v = value(i);
            if (v >= colours) bad = true;
            if (x == keep) {
                if (row) row[to++] = v;
                keep = keep < last ? keep + S.k : INT64_MAX;
            }
        }
        x = end;
    };

    size_t p = L.data_at;
    const uint8_t* cmd = nullptr;
    while (!bad && y < h && (cmd = src.at(p, 2))) {
        const uint8_t a = cmd[0], c = cmd[1];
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
            const uint8_t* move = src.at(p, 2);
            if (!move) return false;
            x = std::min(x + move[0], w);
            y += move[1];
            p += 2;
        } else {  // absolute run of c pixels, padded to a 16-bit boundary
            const size_t bytes = four ? (c + 1u) / 2 : c;
            const uint8_t* s = src.at(p, bytes);
            if (!s) return false;
            if (four) put(c, [s](int64_t i) { return uint8_t((i & 1) ? s[i >> 1] & 0xF : s[i >> 1] >> 4); });
            else put(c, [s](int64_t i) { return s[i]; });
            p += bytes + (bytes & 1);
        }
    }
    if (bad || src.failed()) return false;

    out.pixels.resize(idx.size());
    for (size_t i = 0; i < idx.size(); ++i) out.pixels[i] = L.palette[idx[i]];
    return true;
}

// The bytes of an open file, read through a window: bytes read one after another (RLE data, the
// pixels of a row) come from one read of kWindow bytes; any other place reads the window there.
// Reading ends for good when the file cannot be read (it shrank, an error) or cancel is set.
class FileBytes {
public:
    FileBytes(int fd, size_t size, const std::atomic<bool>* cancel) : fd_(fd), size_(size), cancel_(cancel) {}

    // The n bytes at offset, valid until the next call; nullptr when they are not in the file or
    // reading has ended.
    const uint8_t* at(size_t offset, size_t n) {
        if (failed_ || offset > size_ || n > size_ - offset) return nullptr;
        if (offset >= start_ && offset - start_ + n <= len_) return buf_.data() + (offset - start_);
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) {
            failed_ = true;
            return nullptr;
        }
        const size_t want = std::min(std::max(n, kWindow), size_ - offset);
        buf_.resize(want);
        size_t got = 0;
        while (got < want) {
            const ssize_t r = ::pread(fd_, buf_.data() + got, want - got, off_t(offset + got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += size_t(r);
        }
        start_ = offset;
        len_ = got;
        if (got < n) failed_ = true;
        return failed_ ? nullptr : buf_.data();
    }
    // Reading ended early: the file could not be read, or the decode was cancelled.
    bool failed() const { return failed_; }

private:
    static constexpr size_t kWindow = size_t(64) << 10;
    int fd_;
    size_t size_;
    const std::atomic<bool>* cancel_;
    std::vector<uint8_t> buf_;
    size_t start_ = 0, len_ = 0;
    bool failed_ = false;
};

// The kept pixels of uncompressed rows, read row by row: only the kept rows are read, each
// through the window from its first kept pixel on.
bool decode_rows_sampled(FileBytes& src, size_t size, const Layout& L, const Sampling& S, DecodedPicture& out) {
    if (!rows_in_file(L, size)) return false;
    const int64_t h = L.height, stride = row_stride(L);
    const PixelReader px(L);
    out.pixels.assign(size_t(S.out_w * S.out_h), 0u);
    for (int64_t j = 0; j < S.out_h; ++j) {
        const int64_t t = S.off + j * S.k;  // the row counted from the top
        const size_t row_at = L.data_at + size_t((L.top_down ? t : h - 1 - t) * stride);
        uint32_t* o = out.pixels.data() + j * S.out_w;
        for (int64_t i = 0; i < S.out_w; ++i) {
            const int64_t x = S.off + i * S.k;
            const uint8_t* p = src.at(row_at + size_t(px.byte_of(x)), px.bytes());
            if (!p || !px.read(p, x, o[i])) return false;
        }
    }
    return true;
}

// The sampling that keeps at least need_w x need_h of a w x h picture: the largest step k that
// does, taking the middle pixel of each k x k block.
Sampling sampling_for(const Layout& L, int64_t need_w, int64_t need_h) {
    const int64_t k = std::max<int64_t>(1, std::min(L.width / std::max<int64_t>(need_w, 1), L.height / std::max<int64_t>(need_h, 1)));
    return {k, k / 2, L.width / k, L.height / k};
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
    MemoryBytes bytes{data, size};
    const bool ok = L.compression == BI_RLE8 || L.compression == BI_RLE4
                        ? decode_rle(bytes, size, L, Sampling::whole(L), out)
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

bool decode_bmp_file_reduced(FILE* f, DecodedPicture& out, const PictureMinSize& min_size,
                             const std::atomic<bool>* cancel) {
    out = DecodedPicture{};
    struct stat st{};
    const int fd = ::fileno(f);
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    const size_t size = size_t(st.st_size);
    FileBytes src(fd, size, cancel);
    // The headers and the palette lie within the first kHeadBytes of any file read_layout takes.
    constexpr size_t kHeadBytes = 2048;
    const uint8_t* head = src.at(0, std::min(size, kHeadBytes));
    const std::vector<uint8_t> prefix(head, head ? head + std::min(size, kHeadBytes) : head);
    Layout L;
    bool big = false;
    if (!head || !read_layout(prefix.data(), size, L, big)) return false;
    const auto [need_w, need_h] = min_size ? min_size(L.width, L.height) : std::pair<int64_t, int64_t>(L.width, L.height);
    const Sampling S = sampling_for(L, need_w, need_h);
    const bool ok = L.compression == BI_RLE8 || L.compression == BI_RLE4 ? decode_rle(src, size, L, S, out)
                                                                         : decode_rows_sampled(src, size, L, S, out);
    if (!ok) {
        out = DecodedPicture{};
        return false;
    }
    out.width = int(S.out_w);
    out.height = int(S.out_h);
    return true;
}
