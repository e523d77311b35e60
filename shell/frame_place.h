// Where the frame window opens, from the stored frame settings and the screens it can be shown
// on: maximised (win_width 0), at the stored rectangle, or placed by the window system; and where
// the skinned frame opens, by the same rule.
#pragma once
#include <vector>

#include "settings/settings.h"
#include "base/rect.h"

enum class FrameOpen { maximised, stored, system_placed };

struct FramePlace {
    FrameOpen open = FrameOpen::system_placed;
    // stored: the frame rectangle. maximised and system_placed: the frame's normal size (the
    // size it has when it is not maximised), centred on the primary screen; the window system
    // chooses the place.
    Rect rect;
};

// screens: the area each screen offers to windows, the primary screen first.
// A stored rectangle is only taken when both its sides are at least 1; it is made to fit the
// screen that holds its top-left corner (the primary screen when none does): no larger than that
// screen, and moved onto it. A frame the system places, or a maximised one, has three quarters
// of the primary screen as its normal size. Without screens nothing is changed.
FramePlace frame_place(const Settings& s, const std::vector<Rect>& screens);

// The skinned frame, stored at frame (win_left, win_top with the skin picture's size): moved onto
// the screens by the rule of a stored rectangle above, so a place left behind by a screen that is
// gone is brought back. Its size is the picture's and stays: a picture larger than its screen
// starts at the screen's top-left corner. Without screens nothing is changed.
Rect skinned_frame_place(const Rect& frame, const std::vector<Rect>& screens);
