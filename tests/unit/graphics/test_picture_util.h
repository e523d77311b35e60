// Helpers of the picture tests: a scratch folder, a host that records message boxes, and
// makers of small BMP and JPEG files (the JPEGs with the library's own compressor).
#pragma once
#include "tests/unit/common/temp_dir.h"
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <jpeglib.h>

#include "base/host.h"

namespace picture_test {

using Bytes = std::vector<uint8_t>;


inline void write_file(const std::string& path, const Bytes& b) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
inline Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct Message {
    std::string text, caption;
    WindowId owner;
    unsigned type;
};

// Records every message box; installed for the life of the object.
class RecordingHost : public Host {
public:
    RecordingHost() : prev_(set_host(this)) {}
    ~RecordingHost() override { set_host(prev_); }
    int message_box(WindowId owner, std::string_view text, std::string_view caption,
                    unsigned type) override {
        messages.push_back({std::string(text), std::string(caption), owner, type});
        return IDOK;
    }
    std::vector<Message> messages;

private:
    Host* prev_;
};

inline void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A BMP file laid out the usual way: file header, info header (with the masks inside when it is
// 52 bytes or more, after it when it is 40 bytes), palette, pixel data as given.
struct BmpLayout {
    uint32_t header = 40;             // 12, 40, 52, 56, 108 or 124
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    std::vector<uint32_t> palette;    // 0x00RRGGBB
    std::vector<uint32_t> masks;      // R, G, B (and A)
    uint32_t colours_used = 0;
    Bytes data;
};

inline Bytes make_bmp(const BmpLayout& s) {
    const uint32_t entry = s.header == 12 ? 3 : 4;
    const uint32_t masks_after = s.header == 40 ? uint32_t(s.masks.size()) * 4 : 0;
    const uint32_t offset = 14 + s.header + masks_after + uint32_t(s.palette.size()) * entry;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    put32(b, offset + uint32_t(s.data.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, s.header);
    if (s.header == 12) {
        put16(b, uint32_t(s.width));
        put16(b, uint32_t(s.height));
        put16(b, 1);
        put16(b, s.bits);
    } else {
        put32(b, uint32_t(s.width));
        put32(b, uint32_t(s.height));
        put16(b, 1);
        put16(b, s.bits);
        put32(b, s.compression);
        put32(b, uint32_t(s.data.size()));
        put32(b, 2835);
        put32(b, 2835);
        put32(b, s.colours_used);
        put32(b, 0);
        if (s.header > 40) {
            for (size_t i = 0; i < 4; ++i)
                if (40 + 4 * i < s.header) put32(b, i < s.masks.size() ? s.masks[i] : 0);
            while (b.size() < 14 + s.header) b.push_back(0);
        } else {
            for (uint32_t m : s.masks) put32(b, m);
        }
    }
    for (uint32_t c : s.palette) {
        b.push_back(uint8_t(c));
        b.push_back(uint8_t(c >> 8));
        b.push_back(uint8_t(c >> 16));
        if (entry == 4) b.push_back(0);
    }
    b.insert(b.end(), s.data.begin(), s.data.end());
    return b;
}

// A JPEG made by the library's compressor from samples of in_space (1, 3 or 4 bytes per pixel,
// top row first).
struct JpegParams {
    int width = 16;
    int height = 16;
    J_COLOR_SPACE in_space = JCS_RGB;
    J_COLOR_SPACE file_space = JCS_UNKNOWN;  // JCS_UNKNOWN: the library's default for in_space
    bool progressive = false;
    int adobe_marker = -1;                   // -1: the library's choice, 0: none, 1: written
    const jpeg_scan_info* scans = nullptr;   // own scan script
    int scan_count = 0;
};

inline Bytes make_jpeg(const JpegParams& s, const Bytes& samples) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = JDIMENSION(s.width);
    c.image_height = JDIMENSION(s.height);
    c.in_color_space = s.in_space;
    c.input_components = s.in_space == JCS_GRAYSCALE ? 1 : s.in_space == JCS_CMYK ? 4 : 3;
    jpeg_set_defaults(&c);
    if (s.file_space != JCS_UNKNOWN) jpeg_set_colorspace(&c, s.file_space);
    if (s.adobe_marker >= 0) c.write_Adobe_marker = s.adobe_marker ? TRUE : FALSE;
    jpeg_set_quality(&c, 100, TRUE);
    if (s.progressive) jpeg_simple_progression(&c);
    if (s.scans) {
        c.scan_info = s.scans;
        c.num_scans = s.scan_count;
    }
    jpeg_start_compress(&c, TRUE);
    const size_t stride = size_t(s.width) * size_t(c.input_components);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(samples.data() + c.next_scanline * stride);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    Bytes out(buf, buf + size);
    jpeg_destroy_compress(&c);
    std::free(buf);
    return out;
}

// Samples of a width x height picture in four quadrants of the given sample values
// (top-left, top-right, bottom-left, bottom-right), each `components` bytes.
inline Bytes quadrants(int width, int height, int components, const std::vector<Bytes>& q) {
    Bytes s;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Bytes& v = q[size_t((y >= height / 2) * 2 + (x >= width / 2))];
            s.insert(s.end(), v.begin(), v.begin() + components);
        }
    return s;
}

// Offset of the frame header (SOF0 or SOF2 marker) of a JPEG file; 0 when there is none.
inline size_t find_sof(const Bytes& b) {
    for (size_t i = 0; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) return i;
    return 0;
}
// The same file claiming another picture size.
inline Bytes with_size(Bytes b, unsigned w, unsigned h) {
    const size_t sof = find_sof(b);
    b[sof + 5] = uint8_t(h >> 8);
    b[sof + 6] = uint8_t(h);
    b[sof + 7] = uint8_t(w >> 8);
    b[sof + 8] = uint8_t(w);
    return b;
}

// Offset of the n-th scan's coded data (just after its SOS header); 0 when there is none.
inline size_t scan_data(const Bytes& b, int n = 1) {
    for (size_t i = 0; i + 3 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xDA && --n == 0) return i + 2 + ((size_t(b[i + 2]) << 8) | b[i + 3]);
    return 0;
}
// A single-scan file cut off after `share` of its coded data, as a download that stopped.
inline Bytes cut_in_scan(const Bytes& b, double share) {
    const size_t start = scan_data(b), end = b.size() - 2;  // the end-of-image marker
    return Bytes(b.begin(), b.begin() + ptrdiff_t(start + size_t(double(end - start) * share)));
}

// A greyscale baseline JPEG of any size, all mid grey, written by hand: one quantisation table,
// Huffman tables with a single one-bit code each (DC difference 0, end of block), so every
// 8 x 8 block takes two zero bits. A 200 Mpixel picture is a 780 KB file, made at once.
inline Bytes grey_jpeg(unsigned w, unsigned h) {
    Bytes b = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    b.insert(b.end(), 64, 1);
    const Bytes sof = {0xFF, 0xC0, 0x00, 0x0B, 0x08, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w),
                       0x01, 0x01, 0x11, 0x00};
    b.insert(b.end(), sof.begin(), sof.end());
    for (uint8_t table : {0x00, 0x10}) {  // DC 0, AC 0
        const Bytes dht = {0xFF, 0xC4, 0x00, 0x14, table, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00};
        b.insert(b.end(), dht.begin(), dht.end());
    }
    const Bytes sos = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00};
    b.insert(b.end(), sos.begin(), sos.end());
    const uint64_t blocks = uint64_t((w + 7) / 8) * ((h + 7) / 8);
    b.insert(b.end(), size_t((2 * blocks + 7) / 8), 0x00);
    b.push_back(0xFF);
    b.push_back(0xD9);
    return b;
}

// ---- EXIF segments: photos stored sideways ----

// The TIFF structure of an Exif segment with one IFD0 entry (tag, type, count, value).
inline Bytes tiff_with(bool big, uint16_t tag, uint16_t type, uint32_t count, uint16_t value) {
    Bytes t;
    auto u16 = [&](uint16_t v) {
        if (big) t.insert(t.end(), {uint8_t(v >> 8), uint8_t(v)});
        else t.insert(t.end(), {uint8_t(v), uint8_t(v >> 8)});
    };
    auto u32 = [&](uint32_t v) {
        if (big) { u16(uint16_t(v >> 16)); u16(uint16_t(v)); }
        else { u16(uint16_t(v)); u16(uint16_t(v >> 16)); }
    };
    t.insert(t.end(), big ? std::initializer_list<uint8_t>{'M', 'M'} : std::initializer_list<uint8_t>{'I', 'I'});
    u16(42);
    u32(8);
    u16(1);
    u16(tag);
    u16(type);
    u32(count);
    u16(value);
    u16(0);
    u32(0);
    return t;
}

// A segment: marker and the bytes after its length.
inline Bytes segment(uint8_t marker, const Bytes& body) {
    Bytes s{0xFF, marker, uint8_t((body.size() + 2) >> 8), uint8_t(body.size() + 2)};
    s.insert(s.end(), body.begin(), body.end());
    return s;
}
inline Bytes exif_body(const Bytes& tiff) {
    Bytes b{'E', 'x', 'i', 'f', 0, 0};
    b.insert(b.end(), tiff.begin(), tiff.end());
    return b;
}
// jpeg with the segments put right after its start marker.
inline Bytes with_segments(const Bytes& jpeg, const std::vector<Bytes>& segs) {
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    for (const Bytes& s : segs) out.insert(out.end(), s.begin(), s.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}
inline Bytes oriented(const Bytes& jpeg, int orientation, bool big = true) {
    return with_segments(jpeg, {segment(0xE1, exif_body(tiff_with(big, 0x0112, 3, 1, uint16_t(orientation))))});
}

}  // namespace picture_test
