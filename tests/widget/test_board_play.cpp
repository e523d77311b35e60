// Playing on the real board widget: with a fixed seed and the pieces laid out in rows, mouse
// events pick a piece up, drag it next to its neighbour, and it joins.
#include <QTest>
#include <QTemporaryDir>

#include "graphics/bitmap.h"
#include "play/board.h"
#include "play/game.h"
#include "play/qt/jigwin.h"
#include "shell/app.h"
#include "shell/qt/mywin.h"

class TestBoardPlay : public QObject {
    Q_OBJECT
private slots:
    void drag_into_place_joins();
};

void TestBoardPlay::drag_into_place_joins() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string pic = dir.path().toStdString() + "/pic.bmp";
    {
        BitMap b(0, 300, 200, "test", __LINE__);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) b.row(y)[x] = uint32_t(x & 0xFF) << 16 | uint32_t((y * 2) & 0xFF) << 8 | 0x40;
        QVERIFY(bmpsave(pic, b, 0, 0, 0, 0));
    }
    App app;
    Settings& s = app.settings;
    s.piece_num = 4;
    s.stretch_size = 0;
    s.seiretu = 1;
    s.kaiten = 235;
    s.hanten = 0;
    s.image = 0;
    s.view_collect = 0;
    s.back_type = 243;
    s.win_left = 0;
    s.win_top = 0;
    s.win_width = 1000;
    s.win_height = 700;
    s.desk_w = 1200;
    s.desk_h = 900;
    app.picture_path = pic;

    MyWin w(app);
    w.game().seed = 3;
    w.show_initial();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Game& g = w.game();
    QTRY_VERIFY_WITH_TIMEOUT(g.in_play(), 10000);
    QCOMPARE(g.jig->pmax, 4);
    JigWin* board = w.board();
    QVERIFY(board);

    // Cell 1 (right of cell 0) dragged so its centre lies one cell width right of cell 0's.
    auto entry_of = [&](int pno) {
        for (int i = 0; i < g.jig->pmax; ++i)
            if (g.jig->pg[size_t(i)].pno == pno) return i;
        return -1;
    };
    const int cw = g.jig->width / g.jig->w_num;
    const Point c0 = g.jig->pg[size_t(entry_of(0))].p->cen;
    const Point c1 = g.jig->pg[size_t(entry_of(1))].p->cen;
    const QPoint from(c1.x - g.desk.view.x, c1.y - g.desk.view.y);
    const QPoint to(c0.x + cw - g.desk.view.x, c0.y - g.desk.view.y);

    QTest::mousePress(board, Qt::LeftButton, Qt::NoModifier, from);
    QCOMPARE(g.jig->holding, 1);
    for (int i = 1; i <= 10; ++i) {
        QPoint p = from + (to - from) * i / 10;
        QMouseEvent move(QEvent::MouseMove, p, board->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(board, &move);
    }
    QTest::qWait(350);  // longer than a click
    QTest::mouseRelease(board, Qt::LeftButton, Qt::NoModifier, to);
    QCOMPARE(g.jig->holding, 0);
    QCOMPARE(g.jig->pmax, 3);
    // The title catches up at the next tick of the play clock.
    QTRY_VERIFY_WITH_TIMEOUT(w.windowTitle().contains(QString::fromUtf8("残り2ﾋﾟｰｽ")), 3000);
}

QTEST_MAIN(TestBoardPlay)
#include "test_board_play.moc"
