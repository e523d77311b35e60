// The screens as the windows are placed on them.
#pragma once
#include <vector>

#include "base/rect.h"

// The area each screen offers to windows (without panels and docks), the primary screen first.
std::vector<Rect> screen_areas();
