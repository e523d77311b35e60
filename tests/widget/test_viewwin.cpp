// The browser window on a real board: where it sits, a pick that starts a puzzle and hides it,
// 一覧から選択... showing it again, a background pick that closes it, the arrows repeating while
// held, the delete menu; and message boxes that the loader's thread asks for, shown on the GUI
// thread also while the GUI thread waits for that loader.
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QHelpEvent>
#include <QToolTip>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <thread>

#include "base/paths.h"
#include "browser/qt/viewwin.h"
#include "browser/thumbnail.h"
#include "graphics/bitmap.h"
#include "play/game.h"
#include "play/qt/jigwin.h"
#include "shell/app.h"
#include "shell/menu.h"
#include "shell/qt/mywin.h"
#include "base/qt/qt_host.h"
#include "graphics/qt/text_renderer.h"

namespace {
void write_picture(const QString& file, int w, int h, uint32_t colour) {
    BitMap pic(0, w, h, "test", __LINE__);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pic.row(y)[x] = colour ^ uint32_t((x + 2 * y) & 0x1F);
    QVERIFY(bmpsave(file.toStdString(), pic, 0, 0, 0, 0));
}

// Answers every message box that opens with its first button, remembering its text and whether
// it opened on the GUI thread.
struct BoxAnswerer {
    QTimer timer;
    QStringList texts;
    bool off_gui_thread = false;
    BoxAnswerer() {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible()) continue;
                texts << box->text();
                if (box->thread() != QApplication::instance()->thread()) off_gui_thread = true;
                box->buttons().first()->click();
            }
        });
        timer.start();
    }
};
}  // namespace

class TestViewWin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void a_worker_waits_for_its_box_on_the_gui_thread();
    void closing_while_the_loader_asks_does_not_hang();
    void picks_hide_show_again_and_close_for_a_background();
    void arrows_repeat_while_held_and_delete_removes();
    void an_empty_folder_tells_where_and_names_show_readably();

private:
    // A frame with the browser installed, started without a picture (the browser opens).
    void start_frame(App& app, std::unique_ptr<MyWin>& w);
    ViewWinHandle* handle(MyWin& w) { return static_cast<ViewWinHandle*>(w.game().browser); }
    bool wait_thumbnails(ViewWin* v, int n);

    QTemporaryDir dir_;
    QtHost host_;
};

void TestViewWin::initTestCase() {
    set_host(&host_);
    QDir::setCurrent(dir_.path());
    QDir().mkpath("data");
    QDir().mkpath("bkimg");
    write_picture("data/a.bmp", 120, 90, 0x00806040);
    write_picture("data/b.bmp", 90, 120, 0x00408060);
    write_picture("data/c.bmp", 100, 100, 0x00604080);
    write_picture("bkimg/a.bmp", 40, 40, 0x00A0A0A0);
    write_picture("bkimg/b.bmp", 40, 40, 0x00206020);
}

void TestViewWin::cleanup() { QFile::remove("PELTODT.TXT"); }

void TestViewWin::a_worker_waits_for_its_box_on_the_gui_thread() {
    BoxAnswerer answer;
    std::atomic<int> got{0};
    std::thread worker([&] { got = host().message_box(nullptr, "from the worker", "pelto", MB_YESNO); });
    QTRY_VERIFY_WITH_TIMEOUT(got.load() != 0, 5000);
    worker.join();
    QCOMPARE(got.load(), int(IDYES));
    QCOMPARE(answer.texts, QStringList{"from the worker"});
    QVERIFY(!answer.off_gui_thread);
}

void TestViewWin::closing_while_the_loader_asks_does_not_hang() {
    QTemporaryDir many;
    write_picture(many.filePath("one.bmp"), 2, 2, 0x00123456);
    for (int i = 0; i < 1005; ++i) QFile::copy(many.filePath("one.bmp"), many.filePath(QString("p%1.bmp").arg(i)));
    BoxAnswerer answer;
    App app;
    std::string picture;
    Game g(app.settings, picture);
    JigWin board(g, nullptr, nullptr);
    board.resize(600, 400);
    board.show();
    ViewWinHandle browser(g, &board);
    browser.open(many.path().toStdString() + "/", PickMode::puzzle);
    // The loader is listing the folder; the close waits for it and serves its message box.
    browser.close();
    QVERIFY(!browser.exists());
    QCOMPARE(answer.texts, QStringList{QString::fromUtf8("1000個以上のファイルは無視します。")});
}

void TestViewWin::start_frame(App& app, std::unique_ptr<MyWin>& w) {
    app.settings.win_left = 20;
    app.settings.win_top = 20;
    app.settings.win_width = 800;
    app.settings.win_height = 600;
    app.settings.piece_num = 4;
    app.settings.guide_window = 0;
    app.settings.autosave = 0;
    app.settings.back_type = BACK_COLOUR;
    app.settings.collect_pictures = 0;
    w = std::make_unique<MyWin>(app);
    w->set_browser(std::make_unique<ViewWinHandle>(w->game(), w->board()));
    w->show_initial();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTRY_VERIFY(handle(*w)->exists());
}

bool TestViewWin::wait_thumbnails(ViewWin* v, int n) {
    for (int i = 0; i < 500 && v->view().last_index() + 1 < n; ++i) QTest::qWait(10);
    return v->view().last_index() + 1 == n;
}

void TestViewWin::picks_hide_show_again_and_close_for_a_background() {
    App app;
    std::unique_ptr<MyWin> w;
    start_frame(app, w);
    ViewWin* v = handle(*w)->window();
    // A child of the board at its top-left corner, the client area exactly 400 x 103.
    QCOMPARE(v->parentWidget(), static_cast<QWidget*>(w->board()));
    QCOMPARE(v->pos(), QPoint(0, 0));
    QCOMPARE(v->client()->size(), QSize(400, 103));
    QCOMPARE(v->windowTitle(), QString::fromUtf8("選択"));
    QVERIFY(wait_thumbnails(v, 3));

    QTest::mouseClick(v->client(), Qt::LeftButton, {}, QPoint(120, 40));
    QTRY_VERIFY(w->game().in_play());
    QCOMPARE(QString::fromStdString(app.picture_path), QString("data/b.bmp"));
    QVERIFY(handle(*w)->exists());
    QVERIFY(!v->isVisible());

    w->command(IDM_ICHIRAN);
    QVERIFY(v->isVisible());
    QCOMPARE(handle(*w)->window(), v);
    QCOMPARE(v->view().last_index(), 2);

    w->command(IDM_BACK_IMG_REN);
    ViewWin* b = handle(*w)->window();
    QVERIFY(b && b != v);
    QCOMPARE(b->windowTitle(), QString::fromUtf8("背景選択"));
    QVERIFY(wait_thumbnails(b, 2));
    QTest::mouseClick(b->client(), Qt::LeftButton, {}, QPoint(100, 40));
    QTRY_VERIFY(!handle(*w)->exists());
    QCOMPARE(QString::fromStdString(app.settings.back_img), QString("bkimg/b.bmp"));
    QCOMPARE(app.settings.back_type, int(BACK_TILED));
    QCOMPARE(w->game().desk.back->get_pixel(0, 0), pixel_to_colorref(0x00206020));
    w->close();
}

void TestViewWin::arrows_repeat_while_held_and_delete_removes() {
    for (int i = 0; i < 9; ++i) write_picture(QString("data/m%1.bmp").arg(i), 30, 30, 0x00303030 + uint32_t(i));
    App app;
    std::unique_ptr<MyWin> w;
    start_frame(app, w);
    ViewWin* v = handle(*w)->window();
    QVERIFY(wait_thumbnails(v, 12));
    QTest::mousePress(v->client(), Qt::LeftButton, {}, QPoint(215, 92));
    QCOMPARE(v->view().first(), 1);
    QTest::qWait(700);  // three repeats at 200 ms
    QTest::mouseRelease(v->client(), Qt::LeftButton, {}, QPoint(215, 92));
    QVERIFY(v->view().first() >= 3);
    const int first = v->view().first();
    QTest::qWait(300);
    QCOMPARE(v->view().first(), first);

    // Right click, "削除": the file and its thumbnail go.
    const std::string doomed = v->view().paths()[size_t(first)];
    QTimer::singleShot(200, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menu->setActiveAction(menu->actions().first());
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    QTest::mouseClick(v->client(), Qt::RightButton, {}, QPoint(10, 40));
    QCOMPARE(v->view().last_index(), 10);
    QVERIFY(!file_exists(doomed));
    w->close();
}

void TestViewWin::an_empty_folder_tells_where_and_names_show_readably() {
    install_qt_text_renderer();
    QTemporaryDir empty;
    App app;
    std::string picture;
    Game g(app.settings, picture);
    JigWin board(g, nullptr, nullptr);
    board.resize(600, 400);
    board.show();
    ViewWinHandle browser(g, &board);
    browser.open(empty.path().toStdString() + "/", PickMode::puzzle);
    ViewWin* v = browser.window();
    QTRY_VERIFY(!v->view().loading());
    // The hint is written across the thumbnail row.
    auto ink = [&] {
        int n = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 400; ++x) n += v->view().image().get_pixel(x, y) != kViewGround;
        return n;
    };
    QTRY_VERIFY(ink() > 50);
    QVERIFY(v->view().empty_hint().find(empty.path().toStdString()) != std::string::npos);

    // A name that is not UTF-8 shows its bytes escaped when the pointer rests on its thumbnail.
    write_picture(empty.filePath("new.bmp"), 30, 30, 0x00402010);
    const std::string odd = empty.path().toStdString() + "/bad\xFF\xFE.bmp";
    std::filesystem::rename(empty.filePath("new.bmp").toStdString(), odd);
    browser.open(empty.path().toStdString() + "/", PickMode::puzzle);
    v = browser.window();
    QVERIFY(wait_thumbnails(v, 1));
    QCOMPARE(v->view().paths(), std::vector<std::string>{odd});
    QHelpEvent help(QEvent::ToolTip, QPoint(40, 40), v->client()->mapToGlobal(QPoint(40, 40)));
    QApplication::sendEvent(v->client(), &help);
    QCOMPARE(QToolTip::text(), QString::fromUtf8("bad\\xFF\\xFE.bmp"));
    browser.close();
    std::filesystem::remove(odd);  // Qt cannot name it to remove it with its folder
}

QTEST_MAIN(TestViewWin)
#include "test_viewwin.moc"
