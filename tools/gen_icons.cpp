// gen_icons: draws the programs' icons for the desktop's menu, one PNG per size in the layout of
// the hicolor icon theme: OUT/hicolor/NxN/apps/pelto.png (a puzzle piece with two tabs and two
// blanks) and peltorc.png (the same piece in outline with the control points of its curves, as
// the edge-shape editor shows them).
//
//   gen_icons OUT
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>

#include <cstdio>

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The piece on a canvas of side s: a square body with a tab on the right and at the top and a
// blank on the left and at the bottom, all within the canvas.
QPainterPath piece_shape(double s) {
    const double a = 0.22 * s, b = 0.70 * s;  // the body's corners
    const double r = 0.11 * s;                // radius of the tabs and blanks
    const double mid = (a + b) / 2;
    QPainterPath body;
    body.addRoundedRect(QRectF(a, a, b - a, b - a), 0.03 * s, 0.03 * s);
    QPainterPath tabs, blanks;
    tabs.addEllipse(QPointF(b + r * 0.75, mid), r, r);
    tabs.addEllipse(QPointF(mid, a - r * 0.75), r, r);
    blanks.addEllipse(QPointF(a + r * 0.75, mid), r, r);
    blanks.addEllipse(QPointF(mid, b - r * 0.75), r, r);
    QPainterPath p = body.united(tabs).subtracted(blanks);
    // Centred on the canvas: the tabs stick out to the right and at the top.
    p.translate(0.04 * s, 0.04 * s);
    return p;
}

QImage draw_pelto(int s) {
    QImage img(s, s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = piece_shape(s);
    QLinearGradient g(0, 0, s, s);
    g.setColorAt(0, QColor(255, 196, 84));
    g.setColorAt(1, QColor(214, 96, 38));
    p.fillPath(shape, g);
    p.setPen(QPen(QColor(110, 48, 18), s >= 48 ? s / 32.0 : 1.0));
    p.drawPath(shape);
    return img;
}

QImage draw_peltorc(int s) {
    QImage img(s, s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = piece_shape(s);
    p.fillPath(shape, QColor(250, 246, 232));
    p.setPen(QPen(QColor(40, 70, 140), s >= 48 ? s / 24.0 : 1.2));
    p.drawPath(shape);
    // Control points on the right-hand tab.
    const double d = s >= 32 ? s / 14.0 : 2.5;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 40, 40));
    for (const QPointF c : {QPointF(0.74, 0.40), QPointF(0.92, 0.50), QPointF(0.74, 0.60)})
        p.drawEllipse(QPointF(c.x() * s, c.y() * s), d / 2, d / 2);
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_icons OUT\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    for (int s : kSizes) {
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(out).arg(s);
        if (!QDir().mkpath(dir)) {
            std::fprintf(stderr, "gen_icons: cannot make %s\n", qPrintable(dir));
            return 1;
        }
        if (!draw_pelto(s).save(dir + "/pelto.png") || !draw_peltorc(s).save(dir + "/peltorc.png")) {
            std::fprintf(stderr, "gen_icons: cannot write the icons in %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
