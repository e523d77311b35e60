// Windows that belong to another top-level window (the guide window to the frame): the window
// manager keeps them above their owner, as an owned window is kept above its owner.
#pragma once

class QWidget;

// Tells the window manager that the shown top-level `window` belongs to `owner`'s top-level
// window. Qt says so by itself only for dialogs and tool windows, and says it again (or takes it
// back) at every show, so this is called after each show.
void keep_above_owner(QWidget* window, QWidget* owner);
