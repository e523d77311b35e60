// The JPEG loader: the IJG decompressor, one scanline at a time into a one-row buffer from the
// library's image pool, the top scanline first.
//
// The library reports fatal errors by calling the error manager's error_exit, which must not
// return. Ours jumps back (longjmp) into decode(), which then destroys the decompressor and
// reports a data error (or a picture too large, when the library ran out of memory). Between the
// setjmp and any longjmp, the only frames are the library's C frames and our callbacks below,
// none of which hold C++ objects; decode() itself touches the caller's picture only through a
// reference that never changes.
#include "graphics/picture_jpeg.h"
#include "base/i18n.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "base/host.h"
#include "base/paths.h"
#include "graphics/exif.h"

namespace {

// A progressive file may ask for any number of scans, each a pass over the whole picture; real
// encoders use about ten. Far more is a denial of service, not a picture.
constexpr int kMaxScans = 500;

struct ErrorManager {
    jpeg_error_mgr pub;  // first, so the library's pointer to it is a pointer to us
    std::jmp_buf jump;
    bool too_large = false;
    const std::atomic<bool>* cancel = nullptr;  // when set, the decode stops
};

bool cancelled(j_common_ptr c) {
    const std::atomic<bool>* cancel = reinterpret_cast<ErrorManager*>(c->err)->cancel;
    return cancel && cancel->load(std::memory_order_relaxed);
}

[[noreturn]] void give_up(j_common_ptr c) {
    std::longjmp(reinterpret_cast<ErrorManager*>(c->err)->jump, 1);
}

// The library stops with "no backing store" when its working memory (the whole-picture
// coefficient buffers of a multi-scan file) would exceed the limit set in decode(), and with
// "out of memory" when an allocation fails: the picture is too large, not damaged.
void on_error_exit(j_common_ptr c) {
    const int code = c->err->msg_code;
    if (code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY)
        reinterpret_cast<ErrorManager*>(c->err)->too_large = true;
    give_up(c);
}

// How much of the picture the compressed data covered when it ran out: all of it once a whole
// scan was read (later scans only refine the picture), otherwise the share of the current
// scan's rows decoded so far. Without a scan under way, nothing.
bool enough_data_read(const jpeg_decompress_struct& d) {
    if (d.input_scan_number < 1 || d.total_iMCU_rows == 0) return false;
    if (d.input_scan_number > 1 || d.input_iMCU_row >= d.total_iMCU_rows) return true;
    return uint64_t(d.input_iMCU_row) * kTruncatedShareDenom >= uint64_t(d.total_iMCU_rows) * kTruncatedShareNum;
}

// Warnings (level -1) say the data is damaged but decoding can go on; those are tolerated
// (stray bytes between markers, a bad code here and there) and the picture is decoded as well
// as the decoder can. When the compressed data runs out early (the file ended, or a scan's data
// stopped at the next marker), the decoder fills the rest of the picture with grey, so a partly
// downloaded photo still shows. But that rest costs decoding time and memory without any data,
// and a small file claiming a huge picture would cost all of it: such a file is accepted only
// when the data covered enough of the picture (see enough_data_read), which keeps the cost of
// any accepted file within a small factor of what its data describes.
// Trace messages (level >= 0) are dropped.
void on_emit_message(j_common_ptr c, int level) {
    if (level >= 0) return;
    const int code = c->err->msg_code;
    if ((code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) &&
        (!c->is_decompressor || !enough_data_read(*reinterpret_cast<j_decompress_ptr>(c))))
        give_up(c);
    ++c->err->num_warnings;
}

void on_output_message(j_common_ptr) {}

// Called between passes over the data and every few rows of each (also while the scans of a
// progressive file are read in, before the first output row).
void on_progress(j_common_ptr c) {
    if (cancelled(c)) give_up(c);
    if (c->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > kMaxScans)
        give_up(c);
}

uint32_t mul255(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }

// One decoded scanline (components bytes per pixel) to pixel words.
void convert_row(const JSAMPLE* s, int components, bool adobe_inverted, size_t w, uint32_t* o) {
    switch (components) {
    case 1:
        for (size_t x = 0; x < w; ++x) o[x] = uint32_t(s[x]) * 0x010101u;
        break;
    case 3:
        for (size_t x = 0; x < w; ++x, s += 3)
            o[x] = (uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | s[2];
        break;
    default:  // 4: CMYK
        for (size_t x = 0; x < w; ++x, s += 4) {
            // Adobe's files store 255 - ink; others store the ink itself.
            uint32_t c = s[0], m = s[1], y = s[2], k = s[3];
            if (!adobe_inverted) {
                c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k;
            }
            o[x] = (mul255(c, k) << 16) | (mul255(m, k) << 8) | mul255(y, k);
        }
        break;
    }
}

// Makes room for the first `needed` pixels of the picture. A picture of an everyday size gets
// room for all of it at once: that is only address space until rows are decoded into it, and
// growing step by step would copy the rows decoded so far again and again. Beyond that size the
// room grows with the decoded rows, so a file that claims a huge picture but stops early never
// gets the whole allocation.
constexpr size_t kRoomAtOnce = size_t(1) << 26;  // pixels
void grow(PixelVector& px, size_t needed, size_t total) {
    if (needed > px.capacity())
        px.reserve(total <= kRoomAtOnce ? total : std::min(total, std::max(needed, 2 * px.capacity())));
    px.resize(needed);
}

// Chooses the output size: the picture as it is when it fits within max_pixels, otherwise the
// smallest reduction by 1/2, 1/4 or 1/8 (done by the library while decoding, at little cost)
// that fits within the smaller of max_pixels and kMaxReducedPixels. False when none does.
bool choose_scale(jpeg_decompress_struct& d, int64_t max_pixels) {
    d.scale_num = 1;
    d.scale_denom = 1;
    if (int64_t(d.image_width) * d.image_height <= max_pixels) return true;
    const int64_t target = std::min(max_pixels, kMaxReducedPixels);
    for (unsigned denom : {2u, 4u, 8u}) {
        d.scale_denom = denom;
        jpeg_calc_output_dimensions(&d);
        if (int64_t(d.output_width) * d.output_height <= target) return true;
    }
    return false;
}

// Reduces further, when the caller asks for less than the chosen size: the smallest scale M/8
// (M = 1..8) whose output still has at least the size asked for, unless the scale chosen for the
// pixel limit is smaller already. The caller is asked with the chosen size (the stored size
// unless the pixel limit reduced it). Quick decoding (a less exact transform, no smoothing of
// the colour planes) costs a little quality, for pictures only shown much smaller.
void reduce_to(jpeg_decompress_struct& d, const JpegMinSize& min_size, bool quick) {
    jpeg_calc_output_dimensions(&d);
    const auto [need_w, need_h] = min_size(int64_t(d.output_width), int64_t(d.output_height));
    const unsigned num = d.scale_num, denom = d.scale_denom;
    for (unsigned m = 1; m < 8; ++m) {
        if (m * denom >= 8 * num) break;  // no smaller than the scale chosen already
        d.scale_num = m;
        d.scale_denom = 8;
        jpeg_calc_output_dimensions(&d);
        if (int64_t(d.output_width) >= need_w && int64_t(d.output_height) >= need_h) {
            if (quick) {
                d.dct_method = JDCT_IFAST;
                d.do_fancy_upsampling = FALSE;
            }
            return;
        }
    }
    d.scale_num = num;
    d.scale_denom = denom;
}

// Reads the header and sets up decompression to RGB, greyscale or CMYK output.
void set_up(jpeg_decompress_struct& cinfo, int64_t max_pixels, JpegSource* source,
            const JpegMinSize* min_size, bool quick) {
    jpeg_read_header(&cinfo, TRUE);
    if (source) {
        source->width = int64_t(cinfo.image_width);
        source->height = int64_t(cinfo.image_height);
    }
    switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE: cinfo.out_color_space = JCS_GRAYSCALE; break;
    case JCS_RGB: case JCS_YCbCr: cinfo.out_color_space = JCS_RGB; break;
    case JCS_CMYK: case JCS_YCCK: cinfo.out_color_space = JCS_CMYK; break;
    default: give_up(j_common_ptr(&cinfo));  // no colour meaning we know
    }
    if (!choose_scale(cinfo, max_pixels)) {
        reinterpret_cast<ErrorManager*>(cinfo.err)->too_large = true;
        give_up(j_common_ptr(&cinfo));
    }
    if (min_size && *min_size) reduce_to(cinfo, *min_size, quick);
    if (source) source->scale_denom = int(cinfo.scale_denom);
}

// Where stored pixel (x, y) of a w x h picture lies in the picture turned as the EXIF
// orientation says (graphics/exif.h), whose rows are `turned_w` pixels: the same places that
// orient_picture moves the pixels to.
struct TurnedPlace {
    ptrdiff_t first;   // index of stored pixel (0, y0) in the turned picture
    ptrdiff_t step_x;  // from stored column x to x + 1
    ptrdiff_t step_y;  // from stored row y to y + 1
};
TurnedPlace turned_place(int orientation, size_t w, size_t h, size_t y0) {
    const ptrdiff_t W = ptrdiff_t(w), H = ptrdiff_t(h), y = ptrdiff_t(y0);
    const ptrdiff_t ow = orientation_swaps_sides(orientation) ? H : W;
    switch (orientation) {
    case 2: return {y * ow + (W - 1), -1, ow};                      // (w-1-x, y)
    case 3: return {(H - 1 - y) * ow + (W - 1), -1, -ow};           // (w-1-x, h-1-y)
    case 4: return {(H - 1 - y) * ow, 1, -ow};                      // (x, h-1-y)
    case 5: return {y, ow, 1};                                      // (y, x)
    case 6: return {H - 1 - y, ow, -1};                             // (h-1-y, x)
    case 7: return {(W - 1) * ow + (H - 1 - y), -ow, -1};           // (h-1-y, w-1-x)
    case 8: return {(W - 1) * ow + y, -ow, 1};                      // (y, w-1-x)
    default: return {y * ow, 1, ow};
    }
}

// Writes n decoded rows (w pixels each, from stored row y0 on) to their places in the turned
// picture. Rows that become columns are written in tiles of a few columns, so that each turned
// row gets n neighbouring pixels at a time while the band's rows stay in the cache.
void place_band(const uint32_t* band, size_t n, size_t w, size_t h, size_t y0, int orientation, uint32_t* out) {
    const TurnedPlace t = turned_place(orientation, w, h, y0);
    constexpr size_t kTile = 16;
    for (size_t x0 = 0; x0 < w; x0 += kTile) {
        const size_t x1 = std::min(w, x0 + kTile);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t* in = band + i * w;
            uint32_t* o = out + t.first + ptrdiff_t(i) * t.step_y;
            for (size_t x = x0; x < x1; ++x) o[ptrdiff_t(x) * t.step_x] = in[x];
        }
    }
}

// Rows decoded at a time when they go to their turned places.
constexpr size_t kTurnedBand = 16;

// Decodes, and turns the picture as `orientation` says (1: as stored). A turned picture of an
// everyday size is written straight to its turned places, a band of rows at a time, so that no
// second whole-picture buffer is needed; a larger one is turned afterwards.
JpegStatus decode(FILE* f, const uint8_t* data, size_t size, int64_t max_pixels,
                  DecodedPicture& out, JpegSource* source, const JpegMinSize* min_size = nullptr,
                  bool quick = false, const std::atomic<bool>* cancel = nullptr, int orientation = 1) {
    out = DecodedPicture{};
    if (source) *source = JpegSource{};
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = on_error_exit;
    err.pub.emit_message = on_emit_message;
    err.pub.output_message = on_output_message;
    err.cancel = cancel;
    jpeg_progress_mgr progress;
    std::memset(&progress, 0, sizeof progress);
    progress.progress_monitor = on_progress;

    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        out = DecodedPicture{};
        return err.too_large ? JpegStatus::too_large : JpegStatus::data_error;
    }

    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    // The library's own working memory (the whole-picture coefficient buffers of progressive
    // files) is limited too: beyond it the library has no backing store and stops with an error.
    cinfo.mem->max_memory_to_use = long((int64_t(64) << 20) + 8 * max_pixels);
    if (f) jpeg_stdio_src(&cinfo, f);
    else jpeg_mem_src(&cinfo, data, (unsigned long)size);
    set_up(cinfo, max_pixels, source, min_size, quick);
    jpeg_start_decompress(&cinfo);

    const int components = cinfo.output_components;
    if (components != 1 && components != 3 && components != 4) give_up(j_common_ptr(&cinfo));
    const size_t w = cinfo.output_width, h = cinfo.output_height;
    const bool adobe_inverted = cinfo.saw_Adobe_marker;
    const bool turn = orientation >= 2 && orientation <= 8;
    if (turn && w * h <= kRoomAtOnce) {
        // The band lives in the library's image pool, which the decompressor's end frees.
        JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(j_common_ptr(&cinfo), JPOOL_IMAGE,
                                                     JDIMENSION(w * size_t(components)), JDIMENSION(kTurnedBand));
        auto* band = static_cast<uint32_t*>(
            (*cinfo.mem->alloc_large)(j_common_ptr(&cinfo), JPOOL_IMAGE, kTurnedBand * w * sizeof(uint32_t)));
        out.pixels.resize(w * h);
        while (cinfo.output_scanline < h) {
            const size_t y0 = cinfo.output_scanline;
            size_t n = 0;
            while (n < kTurnedBand && cinfo.output_scanline < h) {
                if (cancelled(j_common_ptr(&cinfo))) give_up(j_common_ptr(&cinfo));
                const JDIMENSION got = jpeg_read_scanlines(&cinfo, rows + n, JDIMENSION(kTurnedBand - n));
                if (got == 0) give_up(j_common_ptr(&cinfo));
                n += got;
            }
            for (size_t i = 0; i < n; ++i) convert_row(rows[i], components, adobe_inverted, w, band + i * w);
            place_band(band, n, w, h, y0, orientation, out.pixels.data());
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        out.width = int(orientation_swaps_sides(orientation) ? h : w);
        out.height = int(orientation_swaps_sides(orientation) ? w : h);
        return JpegStatus::ok;
    }
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(j_common_ptr(&cinfo), JPOOL_IMAGE,
                                                JDIMENSION(w * size_t(components)), 1);
    while (cinfo.output_scanline < h) {
        const size_t y = cinfo.output_scanline;
        grow(out.pixels, (y + 1) * w, w * h);
        if (cancelled(j_common_ptr(&cinfo))) give_up(j_common_ptr(&cinfo));
        // Our sources never suspend, so no row means the decoder cannot go on.
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1) give_up(j_common_ptr(&cinfo));
        convert_row(row[0], components, adobe_inverted, w, out.pixels.data() + y * w);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    out.width = int(w);
    out.height = int(h);
    if (turn) orient_picture(out, orientation);
    return JpegStatus::ok;
}

void report(const char* text) { host().message_box(nullptr, text, "glapi", MB_OK); }

}  // namespace

JpegStatus decode_jpeg_file(FILE* f, DecodedPicture& out, int64_t max_pixels, JpegSource* source) {
    return decode(f, nullptr, 0, max_pixels, out, source);
}

JpegStatus decode_jpeg_file_reduced(FILE* f, DecodedPicture& out, const JpegMinSize& min_size,
                                    const std::atomic<bool>* cancel, int orientation) {
    return decode(f, nullptr, 0, kMaxPicturePixels, out, nullptr, &min_size, true, cancel, orientation);
}

JpegStatus decode_jpeg_memory(const uint8_t* data, size_t size, DecodedPicture& out,
                              int64_t max_pixels, JpegSource* source) {
    // Empty input has no header; the library would refuse it as well.
    if (!data || size == 0) {
        out = DecodedPicture{};
        if (source) *source = JpegSource{};
        return JpegStatus::data_error;
    }
    return decode(nullptr, data, size, max_pixels, out, source);
}

LoadFailure load_jpeg(const std::string& name, DecodedPicture& out, const JpegMinSize& min_size, int orientation) {
    out = DecodedPicture{};
    FILE* f = open_regular_file(name);
    if (!f) {
        report(tr("画像が読み込めません。(jpeg open error)"));
        return LoadFailure::cannot_open;
    }
    JpegSource source;
    const JpegStatus st = decode(f, nullptr, 0, kMaxPicturePixels, out, &source, &min_size, false, nullptr, orientation);
    std::fclose(f);
    switch (st) {
    case JpegStatus::ok:
        return LoadFailure::none;
    case JpegStatus::too_large: {
        const std::string text = tr("画像が大きすぎて読み込めません。(") + std::to_string(source.width) + "×" +
                                 std::to_string(source.height) + ")";
        report(text.c_str());
        return LoadFailure::too_large;
    }
    case JpegStatus::data_error:
        break;
    }
    report(tr("画像が読み込めません。(jpeg data error)"));
    return LoadFailure::not_a_picture;
}

LoadFailure load_jpeg(const std::string& name, DecodedPicture& out) { return load_jpeg(name, out, JpegMinSize{}); }
