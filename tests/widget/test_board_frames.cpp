// The board shows changes at the display's pace: a burst of rectangles (the pieces of a large
// puzzle as they are cut or resumed) is painted at most once per frame, nothing of it is lost,
// and the title that starts the play clock is never overwritten by a cutting count that waited.
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "graphics/bitmap.h"
#include "play/game.h"
#include "play/qt/jigwin.h"
#include "shell/app.h"
#include "shell/qt/mywin.h"

namespace {
// Counts the board's paint events and gathers what they painted.
class PaintWatch : public QObject {
public:
    int paints = 0;
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(e)->region();
        }
        return false;
    }
};
}  // namespace

class TestBoardFrames : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void a_burst_is_painted_once_per_frame_and_whole();
    void play_title_stays_after_the_cutting();

private:
    // A game of `pieces` pieces of a 400 x 300 picture, until play begins.
    void start(int pieces);
    Game& game() { return w_->game(); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<App> app_;
    std::unique_ptr<MyWin> w_;
};

void TestBoardFrames::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestBoardFrames::cleanup() {
    w_.reset();
    app_.reset();
    dir_.reset();
}

void TestBoardFrames::start(int pieces) {
    const std::string pic = dir_->path().toStdString() + "/pic.bmp";
    {
        BitMap b(0, 400, 300, "test", __LINE__);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) b.row(y)[x] = uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x40;
        QVERIFY(bmpsave(pic, b, 0, 0, 0, 0));
    }
    app_ = std::make_unique<App>();
    Settings& s = app_->settings;
    s.piece_num = pieces;
    s.stretch_size = 0;
    s.guide_window = 0;
    s.autosave = 0;
    s.collect_pictures = 0;
    s.win_left = 0;
    s.win_top = 0;
    s.win_width = 800;
    s.win_height = 600;
    app_->picture_path = pic;
    w_ = std::make_unique<MyWin>(*app_);
    w_->show_initial();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
    QTRY_VERIFY_WITH_TIMEOUT(game().in_play(), 20000);
}

void TestBoardFrames::a_burst_is_painted_once_per_frame_and_whole() {
    start(4);
    JigWin* board = w_->board();
    PaintWatch watch;
    board->installEventFilter(&watch);
    QTest::qWait(50);  // the last frame lies well behind

    // The first rectangle after a quiet spell is painted at once.
    watch.paints = 0;
    board->show_now(Rect{0, 0, 8, 8});
    QCOMPARE(watch.paints, 1);

    // A burst: at most one paint per frame while it lasts.
    watch.paints = 0;
    watch.painted = QRegion();
    QElapsedTimer t;
    t.start();
    QRegion shown;
    for (int i = 0; i < 60; ++i) {
        const QRect r(10 * i, 20 + i, 8, 8);
        shown += r;
        board->show_now(Rect{r.left(), r.top(), r.left() + 8, r.top() + 8});
    }
    const qint64 took = t.elapsed();
    QVERIFY2(watch.paints <= 1 + int(took / 16) + 1,
             qPrintable(QString("%1 paints in %2 ms").arg(watch.paints).arg(took)));
    // What waited is painted at the next frame, without any further call.
    QTRY_VERIFY_WITH_TIMEOUT((shown - watch.painted).isEmpty(), 500);
    board->removeEventFilter(&watch);
}

void TestBoardFrames::play_title_stays_after_the_cutting() {
    // Many pieces: the cutting counts come faster than the frames, so some of them wait.
    start(300);
    QVERIFY2(w_->windowTitle().contains(QString::fromUtf8("残り")), qPrintable(w_->windowTitle()));
    QTest::qWait(100);  // a waiting cutting count would have come by now
    QVERIFY2(w_->windowTitle().contains(QString::fromUtf8("残り")), qPrintable(w_->windowTitle()));
}

QTEST_MAIN(TestBoardFrames)
#include "test_board_frames.moc"
