// The ten tray slots: an eleventh tray is refused, a closed tray frees its slot, a tray holding a
// piece refuses to close with a message, and the end of the puzzle closes every tray. Without a
// window manager a tray draws its own caption and close box: new trays cover neither each other
// nor the browser, the caption moves a tray, the close box closes it (or says why not).
#include <QTest>

#include <QApplication>
#include <QMouseEvent>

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

bool no_window_manager() { return false; }

// A puzzle of 4 x 4 cells of 100 x 80 pixels: trays of five 140-pixel places.
void give_puzzle(Game& g) {
    std::string none = "no such picture.bmp";
    g.jig = std::make_unique<Jig>(g.jig_context(), none, 1u);
    g.jig->width = 400;
    g.jig->height = 320;
    g.jig->w_num = g.jig->h_num = 4;
}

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
    void without_a_window_manager_a_tray_frames_itself();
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

void TestTrayWin::without_a_window_manager_a_tray_frames_itself() {
    RecordingHost host;
    Host* prev = set_host(&host);
    Settings s;
    std::string picture;
    Game g(s, picture);
    give_puzzle(g);
    QWidget owner;
    owner.setGeometry(0, 0, 780, 580);
    QWidget board(&owner);
    board.setGeometry(0, 0, 780, 580);
    QWidget browser(&board);  // stands for the picture browser at the board's corner
    browser.setGeometry(0, 0, 404, 125);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    TrayShelf shelf(g, &owner, &board, no_window_manager);
    QVERIFY(shelf.open() && shelf.open());
    TrayWin* a = shelf.tray(0);
    TrayWin* b = shelf.tray(1);
    QVERIFY(a->own_frame());
    // The row keeps its 700 x 140 inside a border and a caption.
    QCOMPARE(a->row_area(), QRect(TrayWin::kBorder, TrayWin::kBorder + TrayWin::kCaption, 700, 140));
    QCOMPARE(a->size(), QSize(700 + 2 * TrayWin::kBorder, 140 + 2 * TrayWin::kBorder + TrayWin::kCaption));
    const QRect on_screen(board.mapToGlobal(QPoint(0, 0)), board.size());
    const QRect browser_on_screen(board.mapToGlobal(browser.pos()), browser.size());
    // Where each tray lies (nothing frames it; the test platform's pretended frame aside).
    auto placed = [](const QWidget* w) { return QRect(w->pos(), w->size()); };
    for (const TrayWin* w : {a, b}) {
        QVERIFY2(on_screen.contains(placed(w)), "a tray beyond the board");
        QVERIFY2(!placed(w).intersects(browser_on_screen), "a tray over the browser");
    }
    QVERIFY2(!placed(a).intersects(placed(b)), "two trays on each other");

    // The drawn caption moves the tray with the pointer.
    const QPoint from = a->pos(), grip(100, TrayWin::kBorder + 8);
    QTest::mousePress(a, Qt::LeftButton, {}, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip - QPoint(60, 40)), QPointF(a->mapToGlobal(grip) - QPoint(60, 40)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(a, &move);
    QTest::mouseRelease(a, Qt::LeftButton, {}, grip - QPoint(60, 40));
    QCOMPARE(a->pos(), from - QPoint(60, 40));

    // Its close box: a tray holding a piece says why it stays, an empty one closes.
    b->put(42, Point{10, 10});
    host.texts.clear();  // what the missing picture of the puzzle said
    QTest::mouseClick(b, Qt::LeftButton, {}, b->close_box().center());
    QCOMPARE(host.texts, std::vector<std::string>{"ピースを出してから閉じてください。"});
    QVERIFY(b->isVisible());
    QTest::mouseClick(a, Qt::LeftButton, {}, a->close_box().center());
    QTRY_VERIFY(!shelf.tray(0));

    shelf.close_all();
    QTRY_COMPARE(open_trays(shelf), 0);
    g.jig.reset();
    set_host(prev);
}

QTEST_MAIN(TestTrayWin)
#include "test_traywin.moc"
