/*
 * Lays out and paints the frame that a window draws for itself; the close box's place depends only
 * on the window's width, so every caller gets the rectangle that is painted.
 */
#include "base/qt/own_frame.h"

#include <QFont>
#include <QPainter>

QRect own_frame_close_box(int width) {
    // A square 4 pixels smaller than the caption: for a window 200 wide it is 14 by 14 at x 182, y
    // 4.
    const int s = kOwnFrameCaption - 4;
    return QRect(width - kOwnFrameBorder - s - 2, kOwnFrameBorder + 2, s, s);
}

void paint_own_frame(QPainter& p, const QRect& window, const QString& title) {
    const int w = window.width();
    p.fillRect(window, QColor(96, 112, 150));
    p.fillRect(QRect(kOwnFrameBorder, kOwnFrameBorder, w - 2 * kOwnFrameBorder, kOwnFrameCaption), QColor(40, 70, 140));
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(QRect(kOwnFrameBorder + 6, kOwnFrameBorder, w - 40, kOwnFrameCaption), Qt::AlignVCenter | Qt::AlignLeft,
               title);
    const QRect b = own_frame_close_box(w);
    p.fillRect(b, QColor(200, 200, 210));
    p.setPen(QPen(QColor(30, 30, 30), 2));
    // Two diagonals set 3 pixels inside the box draw the cross.
    p.drawLine(b.topLeft() + QPoint(3, 3), b.bottomRight() - QPoint(3, 3));
    p.drawLine(b.topRight() + QPoint(-3, 3), b.bottomLeft() + QPoint(3, -3));
}
