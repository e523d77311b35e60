// The frame window: title, placement from the settings, the settings kept current on move and
// resize (maximised stores zeros), Ctrl+X closing it, and the game keys reaching the game
// wherever the keyboard focus is.
#include <memory>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "graphics/bitmap.h"
#include "play/game.h"
#include "presentation/qt/imagewin.h"
#include "shell/app.h"
#include "base/trace.h"
#include "shell/qt/mywin.h"

class TestMyWin : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void title();
    void placement_data();
    void placement();
    void keeps_frame_settings_current();
    void ctrl_x_closes();
    void game_keys_reach_the_game_data();
    void game_keys_reach_the_game();
    void escape_ends_the_game_data();
    void escape_ends_the_game();
    void trace_writes_virtual_key_codes();

private:
    // Shows the frame at a stored size, with the game's picture a small BMP in dir_.
    void show_frame(App& app, MyWin& w);
    // Puts the keyboard focus where `holder` names and returns the window that then receives the
    // keys: the frame, the frame with its menu bar left in keyboard mode by a menu closed with
    // Esc, or the guide window.
    QWindow* focus_on(const QString& holder, MyWin& w);
    // A 500 x 400 frame in play, the keyboard with `holder` (see focus_on).
    struct HeldFrame {
        App app;
        std::unique_ptr<MyWin> w;
        QWindow* target = nullptr;
    };
    void hold_keyboard(HeldFrame& f, const QString& holder);

    QTemporaryDir dir_;
};

// Esc saves the game in play; the next test starts without it.
void TestMyWin::cleanup() { QFile::remove("PELTODT.TXT"); }

void TestMyWin::title() {
    App app;
    MyWin w(app);
    QCOMPARE(w.windowTitle(), QString::fromUtf8("ｐｅｌｔｏ"));
}

void TestMyWin::placement_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("zero width: maximised") << 0 << true;
    QTest::newRow("stored rectangle") << 640 << false;
    QTest::newRow("negative width: default placement") << -5 << false;
}

void TestMyWin::placement() {
    QFETCH(int, width);
    QFETCH(bool, maximised);
    App app;
    app.settings.win_left = 30;
    app.settings.win_top = 40;
    app.settings.win_width = width;
    app.settings.win_height = 480;
    MyWin w(app);
    w.show_initial();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(20);
    QCOMPARE(w.isMaximized(), maximised);
    if (maximised) {
        QCOMPARE(app.settings.win_width, 0);
        QCOMPARE(app.settings.win_height, 0);
        // Un-maximised, it has a normal size of three quarters of the screen, which the
        // settings then keep.
        const QSize avail = w.screen()->availableGeometry().size();
        w.showNormal();
        QTRY_COMPARE(w.size(), QSize(avail.width() * 3 / 4, avail.height() * 3 / 4));
        QCOMPARE(app.settings.win_width, w.frameGeometry().width());
    }
    if (width == 640) {
        QCOMPARE(w.frameGeometry().topLeft(), QPoint(30, 40));
        QCOMPARE(w.frameGeometry().size(), QSize(640, 480));
        QCOMPARE(app.settings.win_width, 640);
    }
    if (width == -5) QVERIFY(w.width() > 100);
}

void TestMyWin::keeps_frame_settings_current() {
    App app;
    app.settings.win_width = 500;
    app.settings.win_height = 400;
    MyWin w(app);
    w.show_initial();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(20);
    w.move(100, 120);
    w.resize(700, 500);
    QTest::qWait(20);
    QCOMPARE(app.settings.win_left, w.frameGeometry().left());
    QCOMPARE(app.settings.win_top, w.frameGeometry().top());
    QCOMPARE(app.settings.win_width, w.frameGeometry().width());
    QCOMPARE(app.settings.win_height, w.frameGeometry().height());
    w.showMaximized();
    QTest::qWait(20);
    QCOMPARE(app.settings.win_width, 0);
    QCOMPARE(app.settings.win_left, 0);
}

void TestMyWin::ctrl_x_closes() {
    App app;
    app.settings.win_width = 400;
    app.settings.win_height = 300;
    MyWin w(app);
    w.show_initial();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QTest::keyClick(&w, Qt::Key_X, Qt::ControlModifier);
    QTRY_VERIFY(!w.isVisible());
}

void TestMyWin::show_frame(App& app, MyWin& w) {
    BitMap pic(0, 64, 48, "test", __LINE__);
    app.picture_path = QDir(dir_.path()).filePath("pic.bmp").toStdString();
    QVERIFY(bmpsave(app.picture_path, pic, 0, 0, 0, 0));
    w.show_initial();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

void TestMyWin::hold_keyboard(HeldFrame& f, const QString& holder) {
    f.app.settings.win_width = 500;
    f.app.settings.win_height = 400;
    f.w = std::make_unique<MyWin>(f.app);
    show_frame(f.app, *f.w);
    f.target = focus_on(holder, *f.w);
}

QWindow* TestMyWin::focus_on(const QString& holder, MyWin& w) {
    if (holder == "guide window") {
        w.game().guide->open();
        ImageWin* guide = static_cast<ImageWinHandle*>(w.game().guide)->window();
        if (!guide || !QTest::qWaitForWindowExposed(guide)) return nullptr;
        return guide->windowHandle();
    }
    if (holder == "menu bar left with Esc") {
        QTest::keyClick(w.windowHandle(), Qt::Key_F, Qt::AltModifier);
        if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; })) return nullptr;
        QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
        if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; })) return nullptr;
        // The menu bar keeps the keyboard after its menu was closed with Esc.
        if (QApplication::focusWidget() != w.menuBar()) return nullptr;
    }
    return w.windowHandle();
}

void TestMyWin::game_keys_reach_the_game_data() {
    QTest::addColumn<QString>("holder");
    QTest::addColumn<int>("key");
    for (const char* holder : {"frame", "menu bar left with Esc", "guide window"})
        for (int key : {Qt::Key_F1, Qt::Key_Shift, Qt::Key_Control, Qt::Key_G})
            QTest::addRow("%s, %s", holder, qPrintable(QKeySequence(key).toString())) << QString(holder) << key;
}

// F1, Shift and Ctrl set their flags while held; G turns the cut lines green.
void TestMyWin::game_keys_reach_the_game() {
    QFETCH(QString, holder);
    QFETCH(int, key);
    HeldFrame f;
    hold_keyboard(f, holder);
    QVERIFY(f.target);
    QWindow* target = f.target;
    Game& g = f.w->game();
    int* flag = key == Qt::Key_F1 ? &g.keys.f1 : key == Qt::Key_Shift ? &g.keys.shift
              : key == Qt::Key_Control ? &g.keys.ctrl : nullptr;
    QTest::keyPress(target, Qt::Key(key));
    if (flag) {
        QTRY_COMPARE(*flag, 1);
        QTest::keyRelease(target, Qt::Key(key));
        QTRY_COMPARE(*flag, 0);
    } else {
        QTRY_COMPARE(g.line_colour, rgb(0, 255, 0));
        QTest::keyRelease(target, Qt::Key(key));
    }
}

void TestMyWin::escape_ends_the_game_data() {
    QTest::addColumn<QString>("holder");
    for (const char* holder : {"frame", "menu bar left with Esc", "guide window"}) QTest::newRow(holder) << QString(holder);
}

void TestMyWin::escape_ends_the_game() {
    QFETCH(QString, holder);
    HeldFrame f;
    hold_keyboard(f, holder);
    QVERIFY(f.target);
    QTest::keyClick(f.target, Qt::Key_Escape);
    QTRY_COMPARE(f.w->game().keys.quick_exit, 1);
    QTRY_VERIFY(!f.w->isVisible());
}

// The log names the keys by the numbers its "key_down" lines are read with, not Qt's.
void TestMyWin::trace_writes_virtual_key_codes() {
    const QString log = QDir(dir_.path()).filePath("trace.txt");
    TraceLog& t = app_trace();
    t.set_file_name(log.toStdString());
    t.set_enabled(true);
    t.open("w");
    {
        App app;
        app.settings.win_width = 500;
        app.settings.win_height = 400;
        MyWin w(app);
        show_frame(app, w);
        for (Qt::Key k : {Qt::Key_F1, Qt::Key_Space, Qt::Key_Shift, Qt::Key_Control, Qt::Key_R, Qt::Key_Escape})
            QTest::keyClick(w.windowHandle(), k);
        QTRY_VERIFY(!w.isVisible());
    }
    t.close();
    t.set_enabled(false);
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QStringList keys;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (const qsizetype at = line.indexOf("key_down "); at >= 0) keys << QString(line.mid(at + 9)).trimmed();
    QCOMPARE(keys, (QStringList{"112", "32", "16", "17", "82", "27"}));
}

QTEST_MAIN(TestMyWin)
#include "test_mywin.moc"
