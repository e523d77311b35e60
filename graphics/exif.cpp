/*
 * Finds a JPEG's EXIF orientation and turns a decoded picture upright to match.
 * jpeg_exif_orientation walks the marker segments up to the first scan and passes the first APP1
 * segment that starts with "Exif\0\0" to tiff_orientation, which reads IFD0 through Tiff. Tiff
 * takes its byte order from the header, and its u16 and u32 check every offset against the
 * segment's length. jpeg_file_orientation hands the file's first 192 KiB to the same walk.
 * orient_picture rebuilds the pixel vector in the new order, swapping width and height for
 * orientations 5 to 8.
 */
#include "graphics/exif.h"

#include <algorithm>
#include <vector>

namespace {

// The markers that stand alone, without a length: TEM and the restart markers.
bool standalone(uint8_t m) { return m == 0x01 || (m >= 0xD0 && m <= 0xD7); }

// The TIFF structure of an Exif segment (the bytes after "Exif\0\0"), read in its byte order.
class Tiff {
public:
    Tiff(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    bool read_header(uint32_t& ifd0) {
        if (n_ < 8) return false;
        if (p_[0] == 'I' && p_[1] == 'I') little_ = true;
        else if (p_[0] == 'M' && p_[1] == 'M') little_ = false;
        else return false;
        uint16_t magic = 0;
        // The value 42 marks TIFF, and ifd0 is an offset from the start of these bytes, which is
        // where u16 and u32 count from.
        return u16(2, magic) && magic == 42 && u32(4, ifd0);
    }
    bool u16(size_t at, uint16_t& v) const {
        // Testing at > n_ first keeps n_ - at from wrapping, so an offset beyond the end is
        // refused rather than read.
        if (at > n_ || n_ - at < 2) return false;
        v = little_ ? uint16_t(p_[at] | p_[at + 1] << 8) : uint16_t(p_[at] << 8 | p_[at + 1]);
        return true;
    }
    bool u32(size_t at, uint32_t& v) const {
        uint16_t a = 0, b = 0;
        if (!u16(at, a) || !u16(at + 2, b)) return false;
        // The first half is the low one in little-endian order: bytes 08 00 00 00 give a = 8, b =
        // 0, so v = 8.
        v = little_ ? uint32_t(a) | uint32_t(b) << 16 : uint32_t(a) << 16 | uint32_t(b);
        return true;
    }

private:
    const uint8_t* p_;
    size_t n_;
    bool little_ = true;
};

// The orientation tag (0x0112, one SHORT) of IFD0; 1 when absent or not 1..8.
int tiff_orientation(const uint8_t* p, size_t n) {
    Tiff t(p, n);
    uint32_t ifd = 0;
    uint16_t count = 0;
    if (!t.read_header(ifd) || !t.u16(ifd, count)) return 1;
    for (uint32_t i = 0; i < count; ++i) {
        // An IFD is a 2-byte count followed by 12-byte entries (tag, type, count, value); with ifd
        // = 8, entry 1 starts at 8 + 2 + 12 = 22.
        const size_t entry = size_t(ifd) + 2 + size_t(i) * 12;
        uint16_t tag = 0, type = 0, value = 0;
        uint32_t values = 0;
        if (!t.u16(entry, tag) || !t.u16(entry + 2, type) || !t.u32(entry + 4, values)) return 1;
        if (tag != 0x0112) continue;
        // Type 3 is SHORT, and a single SHORT sits in the first two bytes of the entry's value
        // field.
        if (type != 3 || values != 1 || !t.u16(entry + 8, value)) return 1;
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

}  // namespace

int jpeg_exif_orientation(const uint8_t* data, size_t size) {
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return 1;
    size_t at = 2;
    while (at + 4 <= size) {
        // A segment that does not begin with 0xFF means the structure is broken, so the walk stops
        // with the default.
        if (data[at] != 0xFF) return 1;
        const uint8_t m = data[at + 1];
        if (m == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        if (standalone(m)) {
            at += 2;
            continue;
        }
        if (m == 0xDA || m == 0xD9) return 1;  // the scan, or the end: no Exif before it
        const size_t len = size_t(data[at + 2]) << 8 | data[at + 3];
        // The length counts its own two bytes but not the marker. The loop condition at + 4 <=
        // size keeps size - at - 2 from wrapping.
        if (len < 2 || len > size - at - 2) return 1;
        const uint8_t* seg = data + at + 4;
        const size_t seg_len = len - 2;
        static const uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
        if (m == 0xE1 && seg_len >= 6 && std::equal(kExif, kExif + 6, seg)) return tiff_orientation(seg + 6, seg_len - 6);
        at += 2 + len;
    }
    return 1;
}

int jpeg_file_orientation(FILE* f) {
    // The segments before the scan: the Exif segment is at most 64 KiB, and at most a JFIF
    // segment of the same size comes before it.
    constexpr size_t kHead = size_t(192) << 10;
    const long start = std::ftell(f);
    if (start < 0) return 1;
    std::vector<uint8_t> head(kHead);
    const size_t got = std::fread(head.data(), 1, head.size(), f);
    // A file shorter than kHead leaves end-of-file set after the short read; the flags are cleared
    // and the position is restored so the caller can read on from start.
    std::clearerr(f);
    if (std::fseek(f, start, SEEK_SET) != 0) return 1;
    return jpeg_exif_orientation(head.data(), got);
}

void orient_picture(DecodedPicture& pic, int orientation) {
    if (orientation < 2 || orientation > 8 || pic.width <= 0 || pic.height <= 0) return;
    const size_t w = size_t(pic.width), h = size_t(pic.height);
    const bool swap = orientation_swaps_sides(orientation);
    const size_t ow = swap ? h : w, oh = swap ? w : h;
    PixelVector out;
    // The product w * h equals ow * oh, so the same size serves both layouts.
    out.resize(w * h);
    const uint32_t* in = pic.pixels.data();
    for (size_t y = 0; y < oh; ++y) {
        uint32_t* o = out.data() + y * ow;
        switch (orientation) {
        case 2: for (size_t x = 0; x < ow; ++x) o[x] = in[y * w + (w - 1 - x)]; break;
        case 3: for (size_t x = 0; x < ow; ++x) o[x] = in[(h - 1 - y) * w + (w - 1 - x)]; break;
        case 4: for (size_t x = 0; x < ow; ++x) o[x] = in[(h - 1 - y) * w + x]; break;
        case 5: for (size_t x = 0; x < ow; ++x) o[x] = in[x * w + y]; break;
        // Output row y is input column y read from the bottom up: in a 2 x 3 picture, output (0,
        // 0) takes in[2 * 2 + 0], the bottom-left pixel, which becomes the top left after a
        // quarter turn clockwise.
        case 6: for (size_t x = 0; x < ow; ++x) o[x] = in[(h - 1 - x) * w + y]; break;
        case 7: for (size_t x = 0; x < ow; ++x) o[x] = in[(h - 1 - x) * w + (w - 1 - y)]; break;
        default: for (size_t x = 0; x < ow; ++x) o[x] = in[x * w + (w - 1 - y)]; break;  // 8
        }
    }
    pic.pixels = std::move(out);
    pic.width = int(ow);
    pic.height = int(oh);
}
