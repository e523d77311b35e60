// The screen's own pixels. Qt measures a window in logical pixels, which a desktop scaled to
// 150 % or 200 % (or QT_SCALE_FACTOR) shows with 1.5 or 2 device pixels each. The board and the
// trays count in device pixels instead, so that their pictures are shown pixel for pixel and
// not enlarged by the window system; at a ratio of 1 every conversion below is the identity.
#pragma once
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <cmath>

#include "base/rect.h"

// Device pixels per logical pixel of the widget's screen (1 on an unscaled desktop).
inline double pixel_ratio(const QWidget* w) {
    const double r = w ? w->devicePixelRatioF() : 1.0;
    return r > 0 ? r : 1.0;
}

// The device pixel under a logical point.
inline Point to_device(QPointF logical, double r) {
    return Point{int32_t(std::floor(logical.x() * r)), int32_t(std::floor(logical.y() * r))};
}

// The device pixels a logical size covers.
inline QSize to_device(QSize logical, double r) {
    return QSize(int(std::lround(logical.width() * r)), int(std::lround(logical.height() * r)));
}

// The logical rectangle covering device rectangle d (rounded outwards).
inline QRect to_logical(const Rect& d, double r) {
    const int l = int(std::floor(d.left / r)), t = int(std::floor(d.top / r));
    const int rt = int(std::ceil(d.right / r)), b = int(std::ceil(d.bottom / r));
    return QRect(l, t, rt - l, b - t);
}

// The device rectangle covering logical rectangle q (rounded outwards).
inline Rect to_device(const QRect& q, double r) {
    return Rect{int32_t(std::floor(q.left() * r)), int32_t(std::floor(q.top() * r)),
                int32_t(std::ceil((q.left() + q.width()) * r)), int32_t(std::ceil((q.top() + q.height()) * r))};
}

// The logical point of device point d (the top-left of its logical pixel).
inline QPoint to_logical(Point d, double r) {
    return QPoint(int(std::floor(d.x / r)), int(std::floor(d.y / r)));
}

// Makes the painter draw in device pixels: one unit of what follows is one device pixel, so an
// image drawn at a device point shows pixel for pixel.
inline void paint_in_device_pixels(QPainter& p, double r) {
    if (r != 1.0) p.scale(1.0 / r, 1.0 / r);
}
