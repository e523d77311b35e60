// The skinned frame with the sample skin (tools/gen_skin): what each element shows at start, the
// tip box after a click on its button, and the highlight going as soon as the pointer leaves the
// frame (onto the board or off the window) rather than at the once-a-second check.
#include <algorithm>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "graphics/bitmap.h"
#include "graphics/qt/text_renderer.h"
#include "play/qt/jigwin.h"
#include "shell/app.h"
#include "shell/qt/mywin.h"
#include "skin/qt/skinwin.h"

namespace {
// The sample skin's layout (tools/gen_skin.cpp): the board's rectangle, and each element drawn
// at start with the picture it shows there.
constexpr int kGameX = 16, kGameY = 52, kGameW = 847, kGameH = 528;
struct Place {
    const char* name;
    int x, y;
};
const Place kButtons[] = {{"exit", 836, 8},    {"start", 20, 596},  {"view", 76, 596}, {"num_dn", 300, 596},
                          {"num_up", 480, 596}, {"sz_dn", 560, 596}, {"sz_up", 740, 596}};
constexpr Place kNum{"num", 356, 596}, kSz{"sz", 616, 596}, kFix{"fix_a", 20, 10};

QImage picture(const QString& file) {
    QImage img(file);
    return img.convertToFormat(QImage::Format_RGB32);
}

// The number of pixels of the element picture `file` at (x, y) that the frame does not show as
// the game should: the element over the background, its pure white see-through. `changed` is
// how many of its pixels differ from the bare background (so a display left blank shows up).
int wrong_pixels(const QImage& frame, const QImage& background, const QString& file, int x, int y, int* changed) {
    const QImage el = picture(file);
    if (el.isNull()) return -1;
    int wrong = 0;
    *changed = 0;
    for (int j = 0; j < el.height(); ++j)
        for (int i = 0; i < el.width(); ++i) {
            const QRgb p = el.pixel(i, j) & 0xFFFFFF, under = background.pixel(x + i, y + j) & 0xFFFFFF;
            const QRgb want = p == 0xFFFFFF ? under : p;
            if (want != under) ++*changed;
            if ((frame.pixel(x + i, y + j) & 0xFFFFFF) != want) ++wrong;
        }
    return wrong;
}
}  // namespace

class TestSkinWin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void each_element_shows_its_picture_at_start_data();
    void each_element_shows_its_picture_at_start();
    void a_click_leaves_the_tip_whole();
    void the_highlight_goes_when_the_pointer_leaves_the_frame_data();
    void the_highlight_goes_when_the_pointer_leaves_the_frame();

private:
    struct Frame {
        App app;
        std::unique_ptr<MyWin> w;
        SkinWin* skin = nullptr;
    };
    // The frame with the sample skin at the screen's top-left corner, a puzzle of a small
    // picture in play.
    void open(Frame& f, int piece_num = 4, int stretch_size = 300);
    QImage frame_image(Frame& f) { return f.skin->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The pointer at client point p of the frame, moved as the window system moves it.
    void move_to(Frame& f, QPoint p) { QTest::mouseMove(f.w->windowHandle(), f.skin->mapTo(f.w.get(), p)); }

    QTemporaryDir dir_;
    QString start_dir_;
};

void TestSkinWin::initTestCase() {
    // A game folder with the sample skin; the game reads it from the current folder.
    QVERIFY(dir_.isValid());
    // The tip's text is drawn by Qt, as in the game.
    install_qt_text_renderer();
    const QDir game(PELTO_GAME_DIR);
    QDir here(dir_.path());
    QVERIFY(here.mkpath("SKIN") && here.mkpath("skin"));
    QVERIFY(QFile::copy(game.filePath("SKIN/SKIN.TXT"), here.filePath("SKIN/SKIN.TXT")));
    for (const QString& f : QDir(game.filePath("skin")).entryList({"*.bmp"}, QDir::Files))
        QVERIFY(QFile::copy(game.filePath("skin/" + f), here.filePath("skin/" + f)));
    BitMap pic(0, 64, 48, "test", __LINE__);
    QVERIFY(bmpsave(here.filePath("pic.bmp").toStdString(), pic, 0, 0, 0, 0));
    start_dir_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_.path()));
}

void TestSkinWin::cleanupTestCase() { QDir::setCurrent(start_dir_); }

// A game left unfinished is saved at the end; the next test starts without it.
void TestSkinWin::cleanup() { QFile::remove("PELTODT.TXT"); }

void TestSkinWin::open(Frame& f, int piece_num, int stretch_size) {
    Settings& s = f.app.settings;
    s.skin = 1;
    s.piece_num = piece_num;
    s.stretch_size = stretch_size;
    s.win_left = 0;
    s.win_top = 0;
    s.back_type = BACK_COLOUR;
    QVERIFY(f.app.skin.start(f.app.files.skin));
    f.app.picture_path = QDir(dir_.path()).filePath("pic.bmp").toStdString();
    f.w = std::make_unique<MyWin>(f.app);
    f.skin = f.w->skin_win();
    QVERIFY(f.skin);
    f.w->show_initial();
    QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
    // The board is placed once the frame is up.
    QTRY_VERIFY(f.w->board()->isVisible());
    QCOMPARE(f.w->board()->geometry(), QRect(kGameX, kGameY, kGameW + 1, kGameH + 1));
    // The pointer comes in on the frame's title strip, away from every button (a move to where
    // the pointer already is would not count).
    move_to(f, QPoint(300, 20));
    QCOMPARE(f.app.skin.hover_button(), -1);
}

void TestSkinWin::each_element_shows_its_picture_at_start_data() {
    QTest::addColumn<int>("piece_num");
    QTest::addColumn<int>("stretch_size");
    QTest::addColumn<int>("num_shown");
    QTest::addColumn<int>("sz_shown");
    QTest::newRow("4 pieces, size 300") << 4 << 300 << 4 << 300;
    QTest::newRow("600 pieces, no scaling") << 600 << 0 << 600 << 0;
    QTest::newRow("values the displays lack: their first") << 75 << 250 << 4 << 0;
    QTest::newRow("the displays' last values") << 600 << 1000 << 600 << 1000;
}

// Every element of the sample skin shows its starting picture on the frame as soon as the frame
// is up: the buttons their normal state, the decoration, and each display the value of its
// setting (the first of its values when the setting is not one of them).
void TestSkinWin::each_element_shows_its_picture_at_start() {
    QFETCH(int, piece_num);
    QFETCH(int, stretch_size);
    QFETCH(int, num_shown);
    QFETCH(int, sz_shown);
    Frame f;
    open(f, piece_num, stretch_size);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(f.app.settings.piece_num, num_shown);
    QCOMPARE(f.app.settings.stretch_size, sz_shown);
    const QImage frame = frame_image(f);
    const QImage background = picture("skin/win_0.bmp");
    QCOMPARE(frame.size(), background.size());
    struct Check {
        QString file;
        Place at;
    };
    std::vector<Check> checks{{QString("skin/num_%1.bmp").arg(num_shown), kNum},
                              {QString("skin/sz_%1.bmp").arg(sz_shown), kSz},
                              {"skin/fix_a_0.bmp", kFix}};
    for (const Place& b : kButtons) checks.push_back({QString("skin/%1_0.bmp").arg(b.name), b});
    for (const Check& c : checks) {
        int changed = 0;
        const int wrong = wrong_pixels(frame, background, c.file, c.at.x, c.at.y, &changed);
        QVERIFY2(wrong == 0, qPrintable(QString("%1: %2 pixels differ").arg(c.file).arg(wrong)));
        // The picture is no copy of the background: a blank element would not pass.
        QVERIFY2(changed > 100, qPrintable(QString("%1 changes only %2 pixels").arg(c.file).arg(changed)));
    }
    // The two displays show different values' pictures: a display stuck on one would not pass.
    int changed = 0;
    const QString other = QString("skin/num_%1.bmp").arg(num_shown == 4 ? 10 : 4);
    QVERIFY(wrong_pixels(frame, background, other, kNum.x, kNum.y, &changed) > 50);
}

// Clicking a button under its tip: the pressed and lit pictures are drawn over the button,
// whose right end lies under the tip box, and the tip stays whole on top (its left edge and
// first character were once drawn over: "ピースを" showed as "ースを").
void TestSkinWin::a_click_leaves_the_tip_whole() {
    Frame f;
    open(f);
    if (QTest::currentTestFailed()) return;
    const QPoint centre(480 + 24, 596 + 24);  // of num_up
    move_to(f, centre);
    QCOMPARE(f.app.skin.hover_button(), int(SKIN_NUM_UP));
    const Rect t = f.app.skin.tip_rect();
    QVERIFY(!t.empty());
    const QRect tip(t.left, t.top, t.width(), t.height());
    const QRect button(480, 596, 48, 48);
    // The tip box lies over the button's right end.
    QVERIFY(tip.intersects(button));
    const QImage before = frame_image(f).copy(tip);
    // The tip's frame is black all round, its inside has the text.
    for (int y = 0; y < tip.height(); ++y) QCOMPARE(before.pixel(0, y) & 0xFFFFFF, 0u);
    int ink = 0;
    for (int y = 1; y < tip.height() - 1; ++y)
        for (int x = 1; x < std::min(16, tip.width() - 1); ++x) ink += (before.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    QVERIFY2(ink > 0, "no first character in the tip");

    QTest::mousePress(f.w->windowHandle(), Qt::LeftButton, {}, f.skin->mapTo(f.w.get(), centre));
    QCOMPARE(f.app.skin.element(SKIN_NUM_UP).current, int(SKIN_PRESSED));
    QCOMPARE(f.app.settings.piece_num, 10);
    QVERIFY2(frame_image(f).copy(tip) == before, "the pressed button drew over the tip");
    QTest::mouseRelease(f.w->windowHandle(), Qt::LeftButton, {}, f.skin->mapTo(f.w.get(), centre));
    QCOMPARE(f.app.skin.element(SKIN_NUM_UP).current, int(SKIN_LIT));
    QVERIFY2(frame_image(f).copy(tip) == before, "the released button drew over the tip");
}

void TestSkinWin::the_highlight_goes_when_the_pointer_leaves_the_frame_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("onto the board") << "board";
    QTest::newRow("off the window") << "leave";
    QTest::newRow("onto the frame beside the buttons") << "frame";
}

// A lit button and its tip go at once when the pointer leaves the button: onto the board (which
// lies over the frame, so the frame hears of it only from the board), off the window, or onto the
// frame beside it. The once-a-second check stays as a fall-back; it is held here so that only
// the pointer's own events can be what clears the highlight.
void TestSkinWin::the_highlight_goes_when_the_pointer_leaves_the_frame() {
    QFETCH(QString, way);
    Frame f;
    open(f);
    if (QTest::currentTestFailed()) return;
    auto* clock = f.skin->findChild<QTimer*>("IDT_FRAME_CLOCK");
    QVERIFY(clock);
    QVERIFY(clock->isActive());
    QCOMPARE(clock->interval(), 1000);
    clock->stop();

    const QPoint centre(20 + 24, 596 + 24);  // of start
    const QImage normal = frame_image(f).copy(20, 596, 48, 48);
    move_to(f, centre);
    QCOMPARE(f.app.skin.hover_button(), int(SKIN_START));
    QCOMPARE(f.app.skin.element(SKIN_START).current, int(SKIN_LIT));
    QVERIFY(!f.app.skin.tip_rect().empty());
    QVERIFY(frame_image(f).copy(20, 596, 48, 48) != normal);

    if (way == "board") {
        // Straight onto the board, as a quick pointer goes, with no move on the frame between.
        move_to(f, QPoint(kGameX + 100, kGameY + kGameH - 20));
        QCOMPARE(QApplication::widgetAt(f.w->mapToGlobal(QPoint(kGameX + 100, kGameY + kGameH - 20))),
                 static_cast<QWidget*>(f.w->board()));
    } else if (way == "leave") {
        // The window system tells the frame the pointer left it.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(f.skin, &leave);
    } else {
        move_to(f, QPoint(200, 630));
    }
    QCOMPARE(f.app.skin.hover_button(), -1);
    QCOMPARE(f.app.skin.element(SKIN_START).current, int(SKIN_NORMAL));
    QVERIFY(f.app.skin.tip_rect().empty());
    QVERIFY2(frame_image(f).copy(20, 596, 48, 48) == normal, "the button still shows its highlight");
    clock->start();
}

QTEST_MAIN(TestSkinWin)
#include "test_skinwin.moc"
