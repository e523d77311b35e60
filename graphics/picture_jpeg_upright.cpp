/*
 * Turns JPEG photos upright by reading the file's EXIF orientation first and passing it to the
 * JPEG decoders. When the orientation swaps the sides, the caller's min_size, which is asked in
 * shown terms, is wrapped so that the decoder can ask it in stored terms.
 */
#include "graphics/picture_jpeg_upright.h"

#include "base/paths.h"
#include "graphics/exif.h"

namespace {

// min_size in the terms of the stored picture, for one whose sides are shown swapped.
JpegMinSize stored_terms(const JpegMinSize& min_size, int orientation) {
    if (!min_size || !orientation_swaps_sides(orientation)) return min_size;
    return [min_size](int64_t w, int64_t h) {
        // The stored width is the shown height. For a photo stored 4000 x 3000 and shown 3000 x
        // 4000, min_size is asked about (3000, 4000), and its answer comes back with its two sides
        // exchanged.
        const auto [need_h, need_w] = min_size(h, w);
        return std::pair<int64_t, int64_t>(need_w, need_h);
    };
}

}  // namespace

LoadFailure load_jpeg_upright(const std::string& name, DecodedPicture& out, const JpegMinSize& min_size) {
    // Stays 1, which means no turn, when the file cannot be opened here; load_jpeg then opens it
    // again by name on its own.
    int orientation = 1;
    if (FILE* f = open_regular_file(name)) {
        orientation = jpeg_file_orientation(f);
        std::fclose(f);
    }
    return load_jpeg(name, out, stored_terms(min_size, orientation), orientation);
}

JpegStatus decode_jpeg_file_reduced_upright(FILE* f, DecodedPicture& out, const JpegMinSize& min_size,
                                            const std::atomic<bool>* cancel) {
    const int orientation = jpeg_file_orientation(f);
    return decode_jpeg_file_reduced(f, out, stored_terms(min_size, orientation), cancel, orientation);
}
