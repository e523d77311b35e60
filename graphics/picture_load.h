// Which loader reads a picture file, told by its name.
#pragma once
#include <string>

enum class PictureFormat { none, bmp, jpeg, png, webp, gif, tiff, heif, avif };

// The extension .BMP, .JPG or .JPEG, in any letter case, tells the format, and so do .PNG, .WEBP,
// .GIF, .TIF, .TIFF, .HEIC, .HEIF and .AVIF (the formats of the picture module,
// graphics/picture_other.h); a name with nothing before its extension or with any other
// extension has none. The name is not changed. Nothing is reported.
PictureFormat picture_format(const std::string& name);
// The formats read by the picture module rather than by the game's own BMP and JPEG readers.
inline bool is_module_format(PictureFormat f) { return f != PictureFormat::none && f != PictureFormat::bmp && f != PictureFormat::jpeg; }
