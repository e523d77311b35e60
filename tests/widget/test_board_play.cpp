// Playing on the real board widget through Qt's own mouse and key events: a game of four pieces
// (2 x 2 cells of 150 x 100) laid out in rows with a fixed seed. Mouse events carry their times
// as the window system gives them, so clicks, holds and drags are told apart as a player makes
// them; the Ctrl key goes to the main window's key handling.
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "graphics/bitmap.h"
#include "play/board.h"
#include "play/game.h"
#include "play/qt/jigwin.h"
#include "shell/app.h"
#include "shell/qt/mywin.h"

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The angle in whole degrees 0..359 that a quarter turn in direction dir gives a piece at ang:
// the angle truncated to whole degrees, then up (dir +1) or down (dir -1) to the next multiple
// of 90 (a full quarter when it is one already).
int after_quarter_turn(double ang, int dir) {
    int b = int(std::fmod(double(int(ang * 360.0 / kTwoPi)), 360.0));
    if (b < 0) b += 360;
    const int down = b - b % 90;
    const int e = dir > 0 ? down + 90 : (b % 90 == 0 ? b - 90 : down);
    return (e % 360 + 360) % 360;
}

// The angle of a piece in degrees, whole turns removed.
double degrees(double ang) {
    const double d = std::fmod(ang * 360.0 / kTwoPi, 360.0);
    return d < 0 ? d + 360.0 : d;
}
}  // namespace

class TestBoardPlay : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void drag_into_place_joins();
    void clicks_holds_and_short_drags_data();
    void clicks_holds_and_short_drags();
    void long_drags_data();
    void long_drags();
    void ctrl_sweep_data();
    void ctrl_sweep();
    void edges_scroll_the_desk_data();
    void edges_scroll_the_desk();
    void ctrl_wheel_zooms_around_the_pointer();

private:
    // Builds the main window on a new game with the settings as changed by `configure` and waits
    // until every piece is cut.
    void start(const std::function<void(Settings&)>& configure = {});
    Game& game() { return w_->game(); }
    JigWin* board() { return w_->board(); }
    // Index of the entry of group pno, or -1.
    int entry_of(int pno);
    Piece& piece(int pno) { return *game().jig->pg[size_t(entry_of(pno))].p; }
    // A desk point as a board point.
    QPoint client(Point d) { return QPoint(d.x - game().desk.view.x, d.y - game().desk.view.y); }
    // The group whose piece lies nearest to the middle of the board.
    int middle_piece();
    // A mouse event with its buttons after the event, its modifiers and its time, sent to the board.
    void mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = Qt::NoModifier);
    // The held piece: the top entry while a piece is held.
    const Piece& held() { return *game().jig->pg[size_t(game().jig->pmax - 1)].p; }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<App> app_;
    std::unique_ptr<MyWin> w_;
    ulong now_ = 100000;  // the time of the next mouse event, in milliseconds
};

void TestBoardPlay::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestBoardPlay::cleanup() {
    w_.reset();
    app_.reset();
    dir_.reset();
}

void TestBoardPlay::start(const std::function<void(Settings&)>& configure) {
    const std::string pic = dir_->path().toStdString() + "/pic.bmp";
    {
        BitMap b(0, 300, 200, "test", __LINE__);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) b.row(y)[x] = uint32_t(x & 0xFF) << 16 | uint32_t((y * 2) & 0xFF) << 8 | 0x40;
        QVERIFY(bmpsave(pic, b, 0, 0, 0, 0));
    }
    app_ = std::make_unique<App>();
    Settings& s = app_->settings;
    s.piece_num = 4;
    s.stretch_size = 0;
    s.sort_rows = 1;
    s.rotation = 234;  // free turns while dragging, quarter turns on a click
    s.flip = 1;
    s.guide_window = 0;
    s.autosave = 0;
    s.collect_pictures = 0;
    s.back_type = 243;
    s.win_left = 0;
    s.win_top = 0;
    s.win_width = 1000;
    s.win_height = 700;
    s.desk_w = 1600;
    s.desk_h = 1200;
    if (configure) configure(s);
    app_->picture_path = pic;

    w_ = std::make_unique<MyWin>(*app_);
    w_->game().seed = 3;
    w_->show_initial();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
    QTRY_VERIFY_WITH_TIMEOUT(game().in_play(), 10000);
    QCOMPARE(game().jig->pmax, 4);
    QVERIFY(board());
}

int TestBoardPlay::entry_of(int pno) {
    for (int i = 0; i < game().jig->pmax; ++i)
        if (game().jig->pg[size_t(i)].pno == pno) return i;
    return -1;
}

int TestBoardPlay::middle_piece() {
    const QPoint mid = board()->rect().center();
    int best = -1, best_d = 1 << 30;
    for (int i = 0; i < game().jig->pmax; ++i) {
        const QPoint c = client(game().jig->pg[size_t(i)].p->cen);
        const int d = (c - mid).manhattanLength();
        if (d < best_d) best_d = d, best = game().jig->pg[size_t(i)].pno;
    }
    return best;
}

void TestBoardPlay::mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held,
                          Qt::KeyboardModifiers mods) {
    QMouseEvent e(type, p, board()->mapToGlobal(p), button, held, mods);
    e.setTimestamp(now_);
    QApplication::sendEvent(board(), &e);
}

void TestBoardPlay::drag_into_place_joins() {
    start([](Settings& s) { s.rotation = 235, s.flip = 0; });
    if (QTest::currentTestFailed()) return;
    Game& g = game();
    // Cell 1 (right of cell 0) dragged so its centre lies one cell width right of cell 0's.
    const int cw = g.jig->width / g.jig->w_num;
    const QPoint from = client(piece(1).cen);
    const QPoint to = client(Point{piece(0).cen.x + cw, piece(0).cen.y});

    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(g.board.holding, 1);
    for (int i = 1; i <= 10; ++i) {
        now_ += 30;
        mouse(QEvent::MouseMove, from + (to - from) * i / 10, Qt::NoButton, Qt::LeftButton);
    }
    now_ += 50;
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(g.board.holding, 0);
    QCOMPARE(g.jig->pmax, 3);
    // The title catches up at the next tick of the play clock.
    QTRY_VERIFY_WITH_TIMEOUT(w_->windowTitle().contains(QString::fromUtf8("残り2ﾋﾟｰｽ")), 3000);
}

// A press on a piece 10 pixels below its centre, optional straight vertical motion (which only
// shifts the piece: the grab point stays on the line through the centre), and the release
// `hold` milliseconds after the press. A click (shorter than 300 ms, at most 2 pixels of motion
// on either axis) turns the piece a quarter, or flips it with both buttons; anything else leaves
// its angle as the drag made it.
void TestBoardPlay::clicks_holds_and_short_drags_data() {
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("both");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("hold");
    QTest::addColumn<int>("turn");  // +1, -1: a quarter turn; 0 none
    QTest::addColumn<bool>("flip");
    QTest::newRow("left click turns counter-clockwise") << false << false << 0 << 60 << +1 << false;
    QTest::newRow("right click turns clockwise") << true << false << 0 << 60 << -1 << false;
    QTest::newRow("299 ms is still a click") << false << false << 0 << 299 << +1 << false;
    QTest::newRow("long still left press does not turn") << false << false << 0 << 300 << 0 << false;
    QTest::newRow("long still right press does not turn") << true << false << 0 << 800 << 0 << false;
    QTest::newRow("2 pixels down is still a click") << false << false << 2 << 60 << +1 << false;
    QTest::newRow("3 pixels down is a drag") << false << false << 3 << 60 << 0 << false;
    QTest::newRow("3 pixels up is a drag") << true << false << -3 << 60 << 0 << false;
    QTest::newRow("quick drag down moves only") << false << false << 40 << 120 << 0 << false;
    QTest::newRow("both buttons flip") << false << true << 0 << 60 << 0 << true;
    QTest::newRow("both buttons held long do not flip") << false << true << 0 << 400 << 0 << false;
}

void TestBoardPlay::clicks_holds_and_short_drags() {
    QFETCH(bool, right);
    QFETCH(bool, both);
    QFETCH(int, dy);
    QFETCH(int, hold);
    QFETCH(int, turn);
    QFETCH(bool, flip);
    start();
    if (QTest::currentTestFailed()) return;
    Game& g = game();
    const int pno = middle_piece();
    const Piece& p = piece(pno);
    const double ang0 = p.ang;
    const int rev0 = p.rev_flg;
    const Point cen0 = p.cen;
    const QPoint at = client(cen0) + QPoint(0, 10);
    const Qt::MouseButton first = right ? Qt::RightButton : Qt::LeftButton;
    const ulong pressed = now_;

    mouse(QEvent::MouseButtonPress, at, first, first);
    QCOMPARE(g.board.holding, 1);
    QCOMPARE(g.jig->pg[size_t(g.jig->pmax - 1)].pno, pno);
    if (both) {
        now_ += 10;
        mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    }
    const QPoint to = at + QPoint(0, dy);
    if (dy) {
        now_ += 10;
        mouse(QEvent::MouseMove, to, Qt::NoButton, both ? Qt::LeftButton | Qt::RightButton : first);
    }
    if (both) {
        now_ += 10;
        mouse(QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::LeftButton);
    }
    const double ang_before_release = held().ang;
    now_ = pressed + ulong(hold);
    mouse(QEvent::MouseButtonRelease, to, first, Qt::NoButton);
    now_ += 1000;

    QCOMPARE(g.board.holding, 0);
    QCOMPARE(g.jig->pmax, 4);  // put down alone
    const Piece& after = piece(pno);
    if (turn) {
        QCOMPARE(degrees(after.ang), double(after_quarter_turn(ang0, turn)));
    } else if (flip) {
        QVERIFY(std::fabs(after.ang - (kTwoPi - ang0)) < 1e-9);
    } else {
        QCOMPARE(after.ang, ang_before_release);
    }
    QCOMPARE(after.rev_flg, flip ? 1 - rev0 : rev0);
    // Turned and flipped about the centre; a straight vertical drag shifts it by the motion.
    QCOMPARE(after.cen.x, cen0.x);
    QCOMPARE(after.cen.y, cen0.y + dy);
}

// Long drags with the grab point right of the centre, pulled straight up: with free turning and
// one button the piece turns to follow the pull; a second button held (or quarter turns only)
// makes it slide by the motion without turning.
void TestBoardPlay::long_drags_data() {
    QTest::addColumn<int>("kaiten");
    QTest::addColumn<bool>("both");
    QTest::addColumn<bool>("turns");
    QTest::newRow("free turning, one button: turns") << 234 << false << true;
    QTest::newRow("free turning, both buttons: slides") << 234 << true << false;
    QTest::newRow("quarter turns only: slides") << 236 << false << false;
}

void TestBoardPlay::long_drags() {
    QFETCH(int, kaiten);
    QFETCH(bool, both);
    QFETCH(bool, turns);
    start([kaiten](Settings& s) { s.rotation = kaiten; });
    if (QTest::currentTestFailed()) return;
    const int pno = middle_piece();
    const double ang0 = piece(pno).ang;
    const Point cen0 = piece(pno).cen;
    const QPoint at = client(cen0) + QPoint(20, 0);
    const Qt::MouseButtons buttons = both ? Qt::LeftButton | Qt::RightButton : Qt::LeftButton;
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    if (both) mouse(QEvent::MouseButtonPress, at, Qt::RightButton, buttons);
    for (int i = 1; i <= 4; ++i) {
        now_ += 40;
        mouse(QEvent::MouseMove, at - QPoint(0, 10 * i), Qt::NoButton, buttons);
    }
    const Piece& p = held();
    if (turns) {
        // Pulled up from the right: it turns counter-clockwise, and the grab point follows the
        // pointer (not the other way round: the piece's centre does not slide up by the motion).
        const double turned = p.ang - ang0;
        QVERIFY2(turned > 0.5 && turned < kTwoPi / 4, qPrintable(QString::number(turned)));
        QCOMPARE(client(p.cur), at - QPoint(0, 40));
        QVERIFY(p.cen.y > cen0.y - 30);
    } else {
        QCOMPARE(p.ang, ang0);
        QCOMPARE(p.cen.x, cen0.x);
        QCOMPARE(p.cen.y, cen0.y - 40);
    }
    now_ += 400;
    if (both) mouse(QEvent::MouseButtonRelease, at - QPoint(0, 40), Qt::RightButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at - QPoint(0, 40), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(game().board.holding, 0);
    now_ += 1000;
}

// Dragging a piece while Ctrl is held takes the other pieces within reach along, each by the
// pointer's motion times 0.7 to the power of its place in the sweep (the reach is set to the
// whole desk here). Ctrl goes through the main window's key handling.
void TestBoardPlay::ctrl_sweep_data() {
    QTest::addColumn<bool>("ctrl_down");
    QTest::addColumn<bool>("ctrl_up");
    QTest::addColumn<int>("mmove");
    QTest::addColumn<bool>("sweeps");
    QTest::newRow("Ctrl held sweeps") << true << false << 1 << true;
    QTest::newRow("Ctrl let go again: no sweep") << true << true << 1 << false;
    QTest::newRow("no Ctrl: no sweep") << false << false << 1 << false;
    QTest::newRow("sweeping off: no sweep") << true << false << 0 << false;
}

void TestBoardPlay::ctrl_sweep() {
    QFETCH(bool, ctrl_down);
    QFETCH(bool, ctrl_up);
    QFETCH(int, mmove);
    QFETCH(bool, sweeps);
    start([mmove](Settings& s) { s.sweep = mmove, s.sweep_reach = 2000; });
    if (QTest::currentTestFailed()) return;
    Game& g = game();
    // The key goes where keys go: to the board, and from there up to the main window.
    if (ctrl_down) QTest::keyPress(board(), Qt::Key_Control);
    if (ctrl_up) QTest::keyRelease(board(), Qt::Key_Control);
    const Qt::KeyboardModifiers mods = ctrl_down && !ctrl_up ? Qt::ControlModifier : Qt::NoModifier;

    const int pno = middle_piece();
    const QPoint at = client(piece(pno).cen);
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, mods);
    QCOMPARE(g.jig->pg[size_t(g.jig->pmax - 1)].pno, pno);
    std::vector<Point> before;
    for (int i = 0; i < g.jig->pmax; ++i) before.push_back(g.jig->pg[size_t(i)].p->cen);
    now_ += 100;
    mouse(QEvent::MouseMove, at + QPoint(60, 0), Qt::NoButton, Qt::LeftButton, mods);

    QCOMPARE(held().cen.x, before.back().x + 60);
    double dx = 60;
    for (int i = g.jig->pmax - 2; i >= 0; --i) {
        const Point c = g.jig->pg[size_t(i)].p->cen;
        int want = before[size_t(i)].x;
        if (sweeps) {
            dx *= 0.7;
            want = int(before[size_t(i)].x + dx);
        }
        QCOMPARE(c.x, want);
        QCOMPARE(c.y, before[size_t(i)].y);
    }
    now_ += 400;
    mouse(QEvent::MouseButtonRelease, at + QPoint(60, 0), Qt::LeftButton, Qt::NoButton, mods);
    if (ctrl_down && !ctrl_up) QTest::keyRelease(board(), Qt::Key_Control);
    now_ += 1000;
}

// A piece dragged into the 20-pixel margin at each edge of the board scrolls the desk that way
// by the overshoot, and the piece's grab point stays at the margin under the pointer. The view
// is first moved into the middle of the desk with a right-button drag of the desk, so that it
// can go every way.
void TestBoardPlay::edges_scroll_the_desk_data() {
    QTest::addColumn<int>("edge");  // 0 left, 1 top, 2 right, 3 bottom
    QTest::addColumn<QPoint>("scroll");
    QTest::newRow("left edge scrolls left") << 0 << QPoint(-15, 0);
    QTest::newRow("top edge scrolls up") << 1 << QPoint(0, -15);
    QTest::newRow("right edge scrolls right") << 2 << QPoint(15, 0);
    QTest::newRow("bottom edge scrolls down") << 3 << QPoint(0, 15);
}

void TestBoardPlay::edges_scroll_the_desk() {
    QFETCH(int, edge);
    QFETCH(QPoint, scroll);
    start();
    if (QTest::currentTestFailed()) return;
    Game& g = game();
    const int W = board()->width(), H = board()->height();

    // The desk dragged by (-100, -40) from an empty spot near the bottom right.
    const QPoint empty(W - 60, H - 60);
    QVERIFY(select(g, g.desk.to_desk(Point{empty.x(), empty.y()})).empty());
    mouse(QEvent::MouseButtonPress, empty, Qt::RightButton, Qt::RightButton);
    now_ += 50;
    mouse(QEvent::MouseMove, empty - QPoint(100, 40), Qt::NoButton, Qt::RightButton);
    now_ += 400;
    mouse(QEvent::MouseButtonRelease, empty - QPoint(100, 40), Qt::RightButton, Qt::NoButton);
    now_ += 1000;
    QCOMPARE(QPoint(g.desk.view.x, g.desk.view.y), QPoint(100, 40));

    const QPoint at = client(piece(middle_piece()).cen);
    QVERIFY(at.x() > 20 && at.y() > 20 && at.x() < W - 20 && at.y() < H - 20);
    const QPoint edge_point[] = {{5, at.y()}, {at.x(), 5}, {W - 5, at.y()}, {at.x(), H - 5}};
    const QPoint margin_point[] = {{20, at.y()}, {at.x(), 20}, {W - 20, at.y()}, {at.x(), H - 20}};
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(g.board.holding, 1);
    now_ += 50;
    mouse(QEvent::MouseMove, edge_point[edge], Qt::NoButton, Qt::LeftButton);
    QCOMPARE(QPoint(g.desk.view.x, g.desk.view.y), QPoint(100, 40) + scroll);
    QCOMPARE(client(held().cur), margin_point[edge]);
    now_ += 400;
    mouse(QEvent::MouseButtonRelease, edge_point[edge], Qt::LeftButton, Qt::NoButton);
    now_ += 1000;
}

// The wheel with Ctrl steps the zoom, a notch a step (half notches add up), and the desk point
// under the pointer stays under it; without Ctrl the wheel changes nothing.
void TestBoardPlay::ctrl_wheel_zooms_around_the_pointer() {
    // A desk large enough that the view stays where the zoom puts it.
    start([](Settings& s) {
        s.desk_w = 4000;
        s.desk_h = 3000;
    });
    if (QTest::currentTestFailed()) return;
    Game& g = game();
    g.desk.view = Point{600, 400};
    const QPoint at(300, 200);
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        QWheelEvent e(QPointF(at), QPointF(board()->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(board(), &e);
    };
    const Point under = g.desk.to_desk(Point{at.x(), at.y()});
    wheel(-120, Qt::NoModifier);
    QCOMPARE(g.desk.zoom.percent, 100);
    struct Step {
        int delta, percent;
    } steps[] = {{-120, 67}, {-60, 67}, {-60, 50}, {240, 100}, {120, 150}};
    for (const Step& s : steps) {
        wheel(s.delta, Qt::ControlModifier);
        QCOMPARE(g.desk.zoom.percent, s.percent);
        const Point now = g.desk.to_desk(Point{at.x(), at.y()});
        QVERIFY2(std::abs(now.x - under.x) <= 1 && std::abs(now.y - under.y) <= 1,
                 qPrintable(QString("%1,%2 moved to %3,%4").arg(under.x).arg(under.y).arg(now.x).arg(now.y)));
    }
}

QTEST_MAIN(TestBoardPlay)
#include "test_board_play.moc"
