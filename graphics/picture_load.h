// Which loader reads a picture file, told by its name.
#pragma once
#include <string>

enum class PictureFormat { none, bmp, jpeg };

// The extension .BMP, .JPG or .JPEG, in any letter case, tells the format; a name of fewer than
// five characters or with any other extension has none. The name is not changed. Nothing is
// reported.
PictureFormat picture_format(const std::string& name);
