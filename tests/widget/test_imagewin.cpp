// The guide picture window: its title, size and place at the board's bottom-right, the refit on
// resize, the position map while F1 is held, the keys going on to the frame, a picture that
// cannot be loaded, and the handle forgetting a window the player closed.
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include "graphics/bitmap.h"
#include "play/game.h"
#include "presentation/qt/imagewin.h"
#include "base/host.h"

namespace {
// The board, standing in for the frame too: it records the keys it gets.
struct KeyRecorder : QWidget {
    QList<QPair<QEvent::Type, int>> keys;
    void keyPressEvent(QKeyEvent* e) override { keys.append({e->type(), e->key()}); }
    void keyReleaseEvent(QKeyEvent* e) override { keys.append({e->type(), e->key()}); }
};

struct RecordingHost : Host {
    std::vector<std::string> texts;
    int message_box(WindowId, std::string_view t, std::string_view, unsigned) override {
        texts.emplace_back(t);
        return IDOK;
    }
};
}  // namespace

class TestImageWin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opens_at_the_boards_bottom_right_data();
    void opens_at_the_boards_bottom_right();
    void resize_refits_the_picture();
    void f1_shows_the_position_map();
    void keys_go_on_to_the_frame();
    void unloadable_picture_gives_no_window();
    void closed_by_hand_is_forgotten();

private:
    // Writes a w x h picture (a colour ramp) and makes it the game's picture.
    void use_picture(int w, int h);

    QTemporaryDir dir_;
    RecordingHost host_;
    Host* prev_ = nullptr;
    Settings s_;
    std::string path_;
    std::unique_ptr<Game> g_;
    std::unique_ptr<KeyRecorder> board_;
    std::unique_ptr<ImageWinHandle> handle_;
};

void TestImageWin::init() {
    prev_ = set_host(&host_);
    host_.texts.clear();
    g_ = std::make_unique<Game>(s_, path_);
    board_ = std::make_unique<KeyRecorder>();
    board_->setGeometry(40, 50, 700, 500);
    board_->show();
    QVERIFY(QTest::qWaitForWindowExposed(board_.get()));
    handle_ = std::make_unique<ImageWinHandle>(*g_, board_.get());
    g_->guide = handle_.get();
}

void TestImageWin::cleanup() {
    handle_.reset();
    board_.reset();
    g_.reset();
    set_host(prev_);
}

void TestImageWin::use_picture(int w, int h) {
    BitMap bm(0, w, h, "test", __LINE__);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bm.row(y)[x] = uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x40;
    path_ = QDir(dir_.path()).filePath("pic.bmp").toStdString();
    QVERIFY(bmpsave(path_, bm, 0, 0, 0, 0));
}

void TestImageWin::opens_at_the_boards_bottom_right_data() {
    QTest::addColumn<int>("pw");
    QTest::addColumn<int>("ph");
    QTest::addColumn<QSize>("client");
    QTest::newRow("640 x 480: 200 x 150 fitted") << 640 << 480 << QSize(199, 149);
    QTest::newRow("300 x 600: 100 x 200 fitted") << 300 << 600 << QSize(99, 199);
}

void TestImageWin::opens_at_the_boards_bottom_right() {
    QFETCH(int, pw);
    QFETCH(int, ph);
    QFETCH(QSize, client);
    use_picture(pw, ph);
    handle_->open();
    ImageWin* w = handle_->window();
    QVERIFY(w);
    QVERIFY(handle_->is_open());
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->windowTitle(), QString::fromUtf8("全体"));
    QVERIFY(w->isWindow());
    QCOMPARE(w->size(), client);
    const QPoint board_br = board_->mapToGlobal(QPoint(board_->width(), board_->height()));
    QTRY_COMPARE(w->frameGeometry().bottomRight() + QPoint(1, 1), board_br);
    // Opening again replaces the window.
    handle_->open();
    QVERIFY(handle_->window() && handle_->window() != w);
}

void TestImageWin::resize_refits_the_picture() {
    use_picture(640, 480);
    handle_->open();
    ImageWin* w = handle_->window();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->resize(400, 100);
    QTRY_COMPARE(w->guide().width, 400);
    QCOMPARE(w->guide().height, 300);
    // The window keeps the player's shape; the picture fills its width.
    const QImage shot = w->grab().toImage();
    QCOMPARE(shot.size(), QSize(400, 100));
    QCOMPARE(shot.pixel(399, 99) & 0xFFFFFF, w->guide().image->row(99)[399]);
}

void TestImageWin::f1_shows_the_position_map() {
    use_picture(640, 480);
    handle_->open();
    ImageWin* w = handle_->window();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QImage shot = w->grab().toImage();
    QCOMPARE(shot.pixel(5, 5) & 0xFFFFFF, w->guide().image->row(5)[5]);
    g_->desk.client = Rect{0, 0, board_->width(), board_->height()};
    g_->keys.f1 = 1;
    g_->repaint_guide();
    shot = w->grab().toImage();
    // The map's ground, with the board's view outlined in green.
    QCOMPARE(shot.pixel(w->width() - 2, 5) & 0xFFFFFF, colorref_to_pixel(kMapGround));
    bool green = false;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) green |= (shot.pixel(x, y) & 0xFFFFFF) == colorref_to_pixel(kMapView);
    QVERIFY(green);
}

void TestImageWin::keys_go_on_to_the_frame() {
    use_picture(640, 480);
    handle_->open();
    ImageWin* w = handle_->window();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Pressed and released as the player does, in the guide window.
    QTest::keyPress(w->windowHandle(), Qt::Key_F1);
    QTest::keyRelease(w->windowHandle(), Qt::Key_F1);
    QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    const QList<QPair<QEvent::Type, int>> expected{
        {QEvent::KeyPress, Qt::Key_F1}, {QEvent::KeyRelease, Qt::Key_F1},
        {QEvent::KeyPress, Qt::Key_Escape}, {QEvent::KeyRelease, Qt::Key_Escape}};
    QTRY_COMPARE(board_->keys, expected);
}

void TestImageWin::unloadable_picture_gives_no_window() {
    path_ = QDir(dir_.path()).filePath("missing.jpg").toStdString();
    handle_->open();
    QVERIFY(!handle_->is_open());
    QVERIFY(!handle_->window());
    QVERIFY(!host_.texts.empty());
    g_->repaint_guide();  // nothing to repaint, nothing breaks
}

void TestImageWin::closed_by_hand_is_forgotten() {
    use_picture(640, 480);
    handle_->open();
    QPointer<ImageWin> w = handle_->window();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w.data()));
    w->close();
    QTRY_VERIFY(w.isNull());
    QVERIFY(!handle_->is_open());
    g_->repaint_guide();
    handle_->close();
    // The next puzzle opens a new one.
    handle_->open();
    QVERIFY(handle_->is_open());
}

QTEST_MAIN(TestImageWin)
#include "test_imagewin.moc"
