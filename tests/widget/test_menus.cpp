// The frame's menu bar built from the menu table: popups and run-time items, accelerators, radio
// marks that follow the settings, and marks that Qt set by itself on a refused choice put back.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "base/messages.h"
#include "shell/app.h"
#include "shell/menu.h"
#include "shell/qt/mywin.h"

class TestMenus : public QObject {
    Q_OBJECT
private slots:
    void bar_and_runtime_items();
    void marks_follow_commands();
    void refused_choice_keeps_the_old_mark();
    void marks_refresh_when_a_menu_opens();
};

void TestMenus::bar_and_runtime_items() {
    App app;
    app.settings.tray = 1;
    app.settings.web = {"a&b.txt", "none", "http://x.example/", "", "", "", "", "", "", ""};
    MyWin w(app);
    const QList<QAction*> top = w.menuBar()->actions();
    QStringList names;
    for (QAction* a : top) names << a->text();
    QCOMPARE(names, (QStringList{QString::fromUtf8("ﾌｧｲﾙ(&F)"), QString::fromUtf8("設定(&O)"),
                                 QString::fromUtf8("トレイを追加"), "Web"}));
    QCOMPARE(top[2]->data().toInt(), int(IDM_TRAY_ADD));
    QMenu* web = top[3]->menu();
    QVERIFY(web);
    QCOMPARE(web->actions().size(), 2);
    QCOMPARE(web->actions()[0]->text(), QString("a&&b.txt"));  // shown as written
    QCOMPARE(web->actions()[1]->data().toInt(), int(IDM_WEB_FIRST) + 2);

    QCOMPARE(w.menu_action(IDM_FOPEN)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(w.menu_action(IDM_EXIT)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    QVERIFY(!w.menu_action(IDM_FOPEN)->isCheckable());
    QCOMPARE(w.menu_action(IDM_BMP_ALL)->text(), QString::fromUtf8("全ピース"));
}

void TestMenus::marks_follow_commands() {
    App app;
    app.settings.piece_num = 20;
    app.settings.rotation = 236;
    MyWin w(app);
    QVERIFY(w.menu_action(213)->isChecked());
    QVERIFY(w.menu_action(IDM_KAITEN_90)->isChecked());
    QVERIFY(w.menu_action(IDM_HANTEN)->isChecked());

    w.menu_action(216)->trigger();  // 100 pieces
    QCOMPARE(app.settings.piece_num, 100);
    QVERIFY(w.menu_action(216)->isChecked());
    QVERIFY(!w.menu_action(213)->isChecked());

    w.menu_action(IDM_HANTEN_NASI)->trigger();
    QCOMPARE(app.settings.flip, 0);
    QVERIFY(!w.menu_action(IDM_HANTEN)->isChecked());
    QVERIFY(w.menu_action(IDM_HANTEN_NASI)->isChecked());
}

void TestMenus::refused_choice_keeps_the_old_mark() {
    App app;
    app.settings.back_type = IDM_BACK_IMG_REN;
    MyWin w(app);
    // Without a window system the colour chooser is cancelled: the background stays tiled.
    w.menu_action(IDM_BACK_RGB)->trigger();
    QCOMPARE(app.settings.back_type, int(IDM_BACK_IMG_REN));
    QVERIFY(!w.menu_action(IDM_BACK_RGB)->isChecked());
    QVERIFY(w.menu_action(IDM_BACK_IMG_REN)->isChecked());
}

void TestMenus::marks_refresh_when_a_menu_opens() {
    App app;
    app.settings.piece_num = 20;
    MyWin w(app);
    // Changed behind the menu's back, as resuming a saved game does.
    app.settings.piece_num = 300;
    QMenu* settings = w.menuBar()->actions()[1]->menu();
    QVERIFY(settings);
    emit settings->aboutToShow();
    QVERIFY(w.menu_action(220)->isChecked());
    QVERIFY(!w.menu_action(213)->isChecked());
}

QTEST_MAIN(TestMenus)
#include "test_menus.moc"
