// JPEG photos the right way up: the loaders of picture_jpeg.h, with the picture turned as the
// file's EXIF orientation says (graphics/exif.h). The pixels are the decoder's own, only moved;
// a photo without the tag, or with orientation 1, comes out exactly as from picture_jpeg.h.
#pragma once
#include <cstdio>
#include <string>

#include "graphics/picture_jpeg.h"

// load_jpeg, upright. min_size is asked about the picture as shown (its sides swapped for a
// photo stored sideways) and answers in the same terms.
LoadFailure load_jpeg_upright(const std::string& name, DecodedPicture& out, const JpegMinSize& min_size = {});
// decode_jpeg_file_reduced, upright; f is read from its current position.
JpegStatus decode_jpeg_file_reduced_upright(FILE* f, DecodedPicture& out, const JpegMinSize& min_size,
                                            const std::atomic<bool>* cancel = nullptr);
