// BitMap::text_out drawn by Qt: the system's font, without smoothing, onto the bitmap's pixels.
#include "graphics/qt/text_renderer.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "graphics/bitmap.h"

namespace {
void qt_text_out(BitMap& bm, int x, int y, std::string_view utf8, COLORREF colour) {
    if (!bm.has_picture()) return;
    QString s = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    QColor c(int(get_r(colour)), int(get_g(colour)), int(get_b(colour)));
    auto draw = [&](QImage& img) {
        QPainter p(&img);
        p.setPen(c);
        QFont f = p.font();
        f.setStyleStrategy(QFont::NoAntialias);
        p.setFont(f);
        p.drawText(QPoint(x, y + QFontMetrics(f).ascent()), s);
    };
    // Qt keeps 0xFF in the unused top byte of the pixels it touches; ours keep 0.
    auto clear_top_bytes = [&] {
        for (int r = 0; r < bm.height(); ++r) {
            uint32_t* row = bm.row(r);
            for (int i = 0; i < bm.width(); ++i) row[i] &= 0x00FFFFFFu;
        }
    };
    if (bm.stride() > 0) {
        // Top-down rows: draw straight into the bitmap's memory.
        QImage img(reinterpret_cast<uchar*>(bm.row(0)), bm.width(), bm.height(),
                   qsizetype(bm.stride()) * 4, QImage::Format_RGB32);
        draw(img);
        clear_top_bytes();
    } else {
        QImage img(bm.width(), bm.height(), QImage::Format_RGB32);
        for (int r = 0; r < bm.height(); ++r)
            std::copy_n(bm.row(r), bm.width(), reinterpret_cast<uint32_t*>(img.scanLine(r)));
        draw(img);
        for (int r = 0; r < bm.height(); ++r)
            std::copy_n(reinterpret_cast<const uint32_t*>(img.constScanLine(r)), bm.width(), bm.row(r));
        clear_top_bytes();
    }
}
}  // namespace

void install_qt_text_renderer() { set_text_renderer(&qt_text_out); }
