// The frame a window of the game draws itself when no window manager frames it (the picture
// browser, the piece trays): a border, a caption with the window's title and a close box.
#pragma once
#include <QRect>
#include <QString>

class QPainter;

// Border and caption sizes of a frame drawn by the window itself.
inline constexpr int kOwnFrameBorder = 2, kOwnFrameCaption = 18;

// The close box at the caption's right end of a window `width` pixels wide.
QRect own_frame_close_box(int width);
// Paints border, caption and close box over the whole of `window` (its own coordinates); the
// window paints its inside over it.
void paint_own_frame(QPainter& p, const QRect& window, const QString& title);
