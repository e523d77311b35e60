/*
 * Lists each screen's available geometry as a Rect with exclusive right and bottom, the primary
 * screen first and then the rest in Qt's order.
 */
#include "base/qt/screens.h"

#include <QGuiApplication>
#include <QScreen>

std::vector<Rect> screen_areas() {
    std::vector<Rect> out;
    QScreen* primary = QGuiApplication::primaryScreen();
    auto add = [&](const QScreen* s) {
        const QRect a = s->availableGeometry();
        out.push_back(Rect{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()});
    };
    if (primary) add(primary);
    for (const QScreen* s : QGuiApplication::screens())
        if (s != primary) add(s);
    return out;
}
