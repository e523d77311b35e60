// The game's real message box (QtHost::message_box), answered with the keyboard as a player
// would: Return takes the first button, Esc the careful one (Cancel where there is one, No on a
// yes/no question, OK on a notice). A box whose Esc took Yes would restart a puzzle or save and
// quit where the player meant to back out.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "base/host.h"
#include "base/qt/qt_host.h"

class TestMessageBox : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
};

void TestMessageBox::keys_data() {
    QTest::addColumn<unsigned>("type");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("buttons");
    struct Row { const char* name; unsigned type; int key, answer; const char* buttons; };
    const Row rows[] = {
        {"yes/no/cancel: Esc cancels", MB_YESNOCANCEL, Qt::Key_Escape, IDCANCEL, "はい いいえ キャンセル"},
        {"yes/no/cancel: Return says yes", MB_YESNOCANCEL, Qt::Key_Return, IDYES, "はい いいえ キャンセル"},
        {"yes/no: Esc says no", MB_YESNO, Qt::Key_Escape, IDNO, "はい いいえ"},
        {"yes/no: Return says yes", MB_YESNO, Qt::Key_Return, IDYES, "はい いいえ"},
        {"ok/cancel: Esc cancels", MB_OKCANCEL, Qt::Key_Escape, IDCANCEL, "OK キャンセル"},
        {"notice: Esc is OK", MB_OK, Qt::Key_Escape, IDOK, "OK"},
    };
    for (const Row& r : rows)
        QTest::newRow(r.name) << r.type << r.key << r.answer << QString::fromUtf8(r.buttons);
}

void TestMessageBox::keys() {
    QFETCH(unsigned, type);
    QFETCH(int, key);
    QFETCH(int, answer);
    QFETCH(QString, buttons);
    QtHost host;
    QString seen;
    // The box runs its own loop: the key comes once it is up.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll.stop();
        QStringList texts;
        for (QAbstractButton* b : box->buttons()) texts << b->text();
        seen = texts.join(' ');
        QTest::keyClick(box, Qt::Key(key));
    });
    poll.start();
    const int got = host.message_box(nullptr, "質問", "確認", type | MB_ICONQUESTION);
    QCOMPARE(got, answer);
    // Every button of the question is there (the order on screen is the style's).
    QStringList want = buttons.split(' '), have = seen.split(' ');
    want.sort();
    have.sort();
    QCOMPARE(have, want);
}

QTEST_MAIN(TestMessageBox)
#include "test_message_box.moc"
