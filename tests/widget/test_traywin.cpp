// The ten tray slots: an eleventh tray is refused, a closed tray frees its slot, a tray holding a
// piece refuses to close with a message, and the end of the puzzle closes every tray.
#include <QTest>

#include "base/host.h"
#include "play/game.h"
#include "play/qt/traywin.h"

namespace {
struct RecordingHost : Host {
    std::vector<std::string> texts;
    int message_box(WindowId, std::string_view t, std::string_view, unsigned) override {
        texts.emplace_back(t);
        return IDOK;
    }
};

int open_trays(const TrayShelf& shelf) {
    int n = 0;
    for (int s = 0; s < kMaxTrays; ++s) n += shelf.tray(s) && shelf.tray(s)->isVisible();
    return n;
}
}  // namespace

class TestTrayWin : public QObject {
    Q_OBJECT
private slots:
    void ten_trays_and_no_more();
};

void TestTrayWin::ten_trays_and_no_more() {
    RecordingHost host;
    Host* prev = set_host(&host);
    Settings s;
    std::string picture;
    Game g(s, picture);
    QWidget owner;
    QWidget board(&owner);
    owner.resize(400, 300);
    owner.show();
    TrayShelf shelf(g, &owner, &board);
    for (int i = 0; i < kMaxTrays; ++i) QVERIFY(shelf.open());
    QVERIFY(!shelf.open());
    QCOMPARE(shelf.tray(9)->windowTitle(), QString::fromUtf8("トレイ<10>"));

    // An empty tray closes and its slot is taken by the next tray.
    QVERIFY(shelf.tray(3)->close());
    QTRY_VERIFY(!shelf.tray(3));
    QVERIFY(shelf.open());
    QCOMPARE(shelf.tray(3)->windowTitle(), QString::fromUtf8("トレイ<4>"));

    // A tray holding a piece stays, and says why.
    shelf.tray(5)->put(42, Point{10, 10});
    QVERIFY(!shelf.tray(5)->close());
    QCOMPARE(host.texts, std::vector<std::string>{"ピースを出してから閉じてください。"});
    QCOMPARE(shelf.tray(5)->windowTitle(), QString::fromUtf8("トレイ<6>  1 ﾋﾟｰｽ"));

    // The end of the puzzle takes every tray with it, pieces and all.
    shelf.close_all();
    QTRY_COMPARE(open_trays(shelf), 0);
    set_host(prev);
}

QTEST_MAIN(TestTrayWin)
#include "test_traywin.moc"
