// The frame window: title, placement from the settings, the settings kept current on move and
// resize (maximised stores zeros), and Ctrl+X closing it.
#include <QSignalSpy>
#include <QTest>

#include "shell/app.h"
#include "shell/qt/mywin.h"

class TestMyWin : public QObject {
    Q_OBJECT
private slots:
    void title();
    void placement_data();
    void placement();
    void keeps_frame_settings_current();
    void ctrl_x_closes();
};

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

QTEST_MAIN(TestMyWin)
#include "test_mywin.moc"
