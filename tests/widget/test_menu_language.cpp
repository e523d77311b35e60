// Language / 言語 rebuilds the frame's menus in the chosen language, with each accelerator on one
// action only (two actions of one shortcut would make Qt run neither).
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "base/i18n.h"
#include "shell/app.h"
#include "shell/menu.h"
#include "shell/qt/mywin.h"

class TestMenuLanguage : public QObject {
    Q_OBJECT
private slots:
    void init() { set_catalogue_folder(PELTO_LOCALE_DIR); }
    void cleanup() { use_language("ja"); }
    void the_menus_change_and_each_accelerator_stays_single();
};

namespace {
int actions_with(const QWidget& w, const QKeySequence& keys) {
    int n = 0;
    for (QAction* a : w.findChildren<QAction*>())
        if (a->shortcut() == keys) ++n;
    return n;
}
}  // namespace

void TestMenuLanguage::the_menus_change_and_each_accelerator_stays_single() {
    {
        App app;
        MyWin w(app);
        w.menu_action(IDM_LANG_FIRST + 1)->trigger();  // English
        QCOMPARE(app.settings.language, std::string("en"));
        QStringList names;
        for (QAction* a : w.menuBar()->actions()) names << a->text();
        QCOMPARE(names, (QStringList{"&File", "&Options", "Web"}));
        QVERIFY(w.menu_action(IDM_LANG_FIRST + 1)->isChecked());
        for (const QKeySequence keys : {QKeySequence(Qt::CTRL | Qt::Key_O), QKeySequence(Qt::CTRL | Qt::Key_X)})
            QCOMPARE(actions_with(w, keys), 1);

        w.menu_action(IDM_LANG_FIRST)->trigger();  // 日本語
        QCOMPARE(w.menuBar()->actions()[0]->text(), QString::fromUtf8("ﾌｧｲﾙ(&F)"));
        QCOMPARE(actions_with(w, QKeySequence(Qt::CTRL | Qt::Key_X)), 1);
        // The menus of before go once the event loop is back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(int(w.findChildren<QMenu*>().size()), [&] {
            App fresh;
            MyWin other(fresh);
            return int(other.findChildren<QMenu*>().size());
        }());
    }
}

QTEST_MAIN(TestMenuLanguage)
#include "test_menu_language.moc"
