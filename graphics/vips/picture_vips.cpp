// The picture module: PNG, WebP, GIF (first frame), TIFF (first page), HEIF and AVIF through
// libvips, built as pelto-pictures.so and loaded by the programs only when such a picture is
// opened (graphics/picture_module.h).
//
// Only a short list of libvips' loaders is used; a file that libvips would hand to any other
// (vector drawings, documents, ImageMagick) is refused as not a picture, so the game never runs
// those large parsers on a file it was given. The picture comes out upright (the EXIF orientation
// applied), in sRGB, and a picture with transparency is laid on white: the puzzle picture is cut
// once, and white is the paper it would be printed on, where the desk's colour can change later.
#include <glib.h>
#include <vips/vips.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "graphics/picture_module.h"
#include "graphics/png_chunks.h"

namespace {

// The loaders of libvips a file may go to. A JPEG file with another extension (a photo saved
// under the wrong name) is read too.
bool known_loader(const char* name) {
    static const char* const kLoaders[] = {"VipsForeignLoadPngBuffer",   "VipsForeignLoadWebpBuffer",
                                           "VipsForeignLoadNsgifBuffer", "VipsForeignLoadTiffBuffer",
                                           "VipsForeignLoadHeifBuffer",  "VipsForeignLoadJpegBuffer"};
    for (const char* l : kLoaders)
        if (std::strcmp(name, l) == 0) return true;
    return false;
}

bool start_vips() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = vips_init("pelto") == 0;
        if (!ok) return;
        // A damaged file is told by the status; libvips' own warnings would go to the terminal.
        g_log_set_handler("VIPS", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO),
                          [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
        // Every request holds its file in memory only for the call: libvips' cache of recent
        // operations would keep pointers into it, and keeps pictures alive the game has let go.
        vips_cache_set_max(0);
        vips_cache_set_max_mem(0);
        vips_cache_set_max_files(0);
    });
    return ok;
}

// Owns a libvips object.
struct Ref {
    VipsImage* p = nullptr;
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() {
        if (p) g_object_unref(p);
    }
    void reset(VipsImage* q) {
        if (p) g_object_unref(p);
        p = q;
    }
};

// The picture's size as shown, read from its header alone.
bool read_size(const PeltoPictureRequest& rq, PeltoPictureResult& res) {
    Ref head;
    head.p = vips_image_new_from_buffer(rq.data, rq.size, "", "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
    if (!head.p) return false;
    int64_t w = vips_image_get_width(head.p), h = vips_image_get_height(head.p);
    if (vips_image_get_orientation_swap(head.p)) std::swap(w, h);
    res.width = w;
    res.height = h;
    return w > 0 && h > 0;
}

// Decodes (reduced to the box, upright, colour-managed to sRGB), lays any transparency on white
// and makes 8-bit RGB.
bool decode(const PeltoPictureRequest& rq, int box_w, int box_h, Ref& out) {
    Ref a, b;
    // A file cut short is refused rather than shown with a made-up rest. Unlike the JPEG
    // decoder's, libvips' loaders do not tell how many rows the data covered, so a small file
    // that claims a huge picture and stops at once could not be told from a nearly complete
    // one: it would cost the whole picture's memory and time for a picture of made-up rows.
    if (vips_thumbnail_buffer(const_cast<uint8_t*>(rq.data), rq.size, &a.p, box_w, "height", box_h, "size",
                              VIPS_SIZE_DOWN, "option_string", "fail_on=truncated", nullptr))
        return false;
    if (vips_colourspace(a.p, &b.p, VIPS_INTERPRETATION_sRGB, nullptr)) return false;
    if (vips_image_hasalpha(b.p)) {
        const double white[] = {255.0, 255.0, 255.0};
        VipsArrayDouble* ground = vips_array_double_new(white, vips_image_get_bands(b.p) - 1);
        const int r = vips_flatten(b.p, &a.p, "background", ground, nullptr);
        vips_area_unref(VIPS_AREA(ground));
        if (r) return false;
        std::swap(a.p, b.p);
    }
    if (vips_cast_uchar(b.p, &a.p, nullptr)) return false;
    if (vips_image_get_bands(a.p) != 3) return false;
    std::swap(out.p, a.p);
    return true;
}

bool cancelled(const PeltoPictureRequest& rq) { return rq.cancelled && rq.cancelled(rq.cancel_ctx) != 0; }

// Where libvips' workers hand over the finished bands of the picture.
struct Delivery {
    uint32_t* px;
    int w;
};

// One finished band of rows, copied into the caller's room.
int take_band(VipsRegion* reg, VipsRect* area, void* a) {
    const Delivery& d = *static_cast<const Delivery*>(a);
    for (int y = area->top; y < VIPS_RECT_BOTTOM(area); ++y) {
        const VipsPel* s = VIPS_REGION_ADDR(reg, 0, y);
        uint32_t* o = d.px + size_t(y) * size_t(d.w);
        for (int x = 0; x < d.w; ++x, s += 3) o[x] = (uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | s[2];
    }
    return 0;
}

// libvips reports the progress of the decode after every few tiles; a cancelled request stops
// it there (the workers check the kill flag before each tile).
void on_eval(VipsImage* img, VipsProgress*, void* a) {
    if (cancelled(*static_cast<const PeltoPictureRequest*>(a))) vips_image_set_kill(img, TRUE);
}

// Decodes the picture into the caller's room, the bands of rows in order as libvips' workers
// finish them.
int deliver(const PeltoPictureRequest& rq, VipsImage* img) {
    const int w = vips_image_get_width(img), h = vips_image_get_height(img);
    uint32_t* px = rq.room(rq.ctx, w, h);
    if (!px) return kPictureTooLarge;
    if (cancelled(rq)) return kPictureDataError;
    vips_image_set_progress(img, TRUE);
    g_signal_connect(img, "eval", G_CALLBACK(on_eval), const_cast<PeltoPictureRequest*>(&rq));
    Delivery d{px, w};
    if (vips_sink_disc(img, take_band, &d) || cancelled(rq)) return kPictureDataError;
    return kPictureOk;
}

void run(const PeltoPictureRequest& rq, PeltoPictureResult& res) {
    if (!start_vips()) {
        res.status = kPictureUnsupported;
        return;
    }
    const char* loader = vips_foreign_find_load_buffer(rq.data, rq.size);
    if (!loader || !known_loader(loader)) return;
    if (std::strcmp(loader, "VipsForeignLoadPngBuffer") == 0 && !png_chunks_fit(rq.data, rq.size)) return;
    if (!read_size(rq, res)) return;
    int box_w = rq.box_w, box_h = rq.box_h;
    if (box_w <= 0 || box_h <= 0) {
        // The whole picture, within the caller's limit.
        if (res.width * res.height > rq.max_pixels || res.width > VIPS_MAX_COORD || res.height > VIPS_MAX_COORD) {
            res.status = kPictureTooLarge;
            return;
        }
        box_w = int(res.width);
        box_h = int(res.height);
    }
    Ref img;
    if (cancelled(rq) || !decode(rq, box_w, box_h, img)) return;
    res.status = deliver(rq, img.p);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void pelto_picture_decode(const PeltoPictureRequest* rq,
                                                                            PeltoPictureResult* res) {
    *res = PeltoPictureResult{kPictureDataError, 0, 0};
    if (!rq || rq->version != kPictureModuleVersion || !rq->data || rq->size == 0 || !rq->room) return;
    run(*rq, *res);
    // libvips keeps its last error text per thread; nobody reads it, so it must not grow.
    vips_error_clear();
}
