// Which loader reads a picture file, told by its name.
#pragma once
#include <string>

enum class PictureFormat { none, bmp, jpeg };

// The last four characters of name are made upper case in the caller's string (as BitMap::load
// does), and the extension .BMP, .JPG or .JPEG tells the format; a name of fewer than five
// characters or with any other extension has none. Nothing is reported.
PictureFormat picture_format(std::string& name);
