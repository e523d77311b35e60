// The edge-shape editor's window with the keyboard: Ctrl+Z takes back a drag, Esc asks whether
// to write the changes (はい writes, いいえ leaves the file as it was, キャンセル stays), and
// without changes Esc leaves at once; the close box writes without asking.
#include <QMouseEvent>
#include <QTest>
#include <fstream>
#include <iterator>

#include "base/host.h"
#include "editor/qt/editwin.h"

namespace {
// Test host whose message box records each question's text and returns a fixed answer, so a row
// can check both whether the editor asked and which choice it then acted on; it answers IDCANCEL
// unless the row sets another answer.
struct AnsweringHost : Host {
    int answer = IDCANCEL;
    std::vector<std::string> texts;
    int message_box(WindowId, std::string_view t, std::string_view, unsigned) override {
        texts.emplace_back(t);
        return answer;
    }
};

// Relative path, so the file lives in the working directory and every row overwrites it before
// opening the editor.
constexpr const char* kFile = "PELTORC.TXT";
// A file of the player's own: any write by the editor takes the comment away.
constexpr const char* kOwnText = "# the player's own\nline_num 10\n";

// Reads the whole file into one string; if the file cannot be opened, the result is empty.
std::string file_text() {
    std::ifstream in(kFile);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Sends a left-button event straight to the widget; press and move report the left button held,
// and release reports none held, matching what Qt reports once the button is up.
void mouse(QWidget& w, QEvent::Type type, Point p) {
    const QPointF at(p.x, p.y);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// Drags point 4 of line 0 to client (200, 180).
void drag_point_4(EditWin& w) {
    // The press lands on the point's handle at the position edit_point reports, then two moves and
    // a release finish the drag at (200, 180).
    mouse(w, QEvent::MouseButtonPress, edit_point(w.editor(), 4));
    mouse(w, QEvent::MouseMove, Point{190, 185});
    mouse(w, QEvent::MouseMove, Point{200, 180});
    mouse(w, QEvent::MouseButtonRelease, Point{200, 180});
}
}  // namespace

class TestEditWin : public QObject {
    Q_OBJECT
private slots:
    void leaving_data();
    void leaving();
};

// The first four columns drive the row and the last three hold its expected outcome: a question
// asked, the editor still visible, and the file rewritten.
void TestEditWin::leaving_data() {
    QTest::addColumn<bool>("drag");
    QTest::addColumn<bool>("undo");
    QTest::addColumn<bool>("close_box");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("written");
    struct Row {
        const char* name;
        bool drag, undo, close_box;
        int answer;
        bool asked, open, written;
    };
    const Row rows[] = {
        {"Esc, いいえ: the file stays as it was", true, false, false, IDNO, true, false, false},
        {"Esc, はい: the change is written", true, false, false, IDYES, true, false, true},
        {"Esc, キャンセル: the editor stays", true, false, false, IDCANCEL, true, true, false},
        {"Esc without a change: no question", false, false, false, IDYES, false, false, false},
        {"Ctrl+Z took the drag back: no question", true, true, false, IDYES, false, false, false},
        {"the close box writes without asking", true, false, true, IDNO, false, false, true},
    };
    // The order of the << operands must match the order of the addColumn calls above, since QFETCH
    // reads the columns by name and type.
    for (const Row& r : rows)
        QTest::newRow(r.name) << r.drag << r.undo << r.close_box << r.answer << r.asked << r.open << r.written;
}

void TestEditWin::leaving() {
    QFETCH(bool, drag);
    QFETCH(bool, undo);
    QFETCH(bool, close_box);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, open);
    QFETCH(bool, written);
    // Puts the player's own text back before each row, so a write shows up as the lost comment
    // line.
    std::ofstream(kFile, std::ios::trunc) << kOwnText;
    AnsweringHost host;
    host.answer = answer;
    // set_host returns the host it replaces, which is put back at the end of the row.
    Host* prev = set_host(&host);
    {
        // The block ends the window's life before the file is read below; defaults is the
        // unchanged settings that Ctrl+Z must restore.
        const Settings defaults;
        EditWin w(kFile);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (drag) {
            drag_point_4(w);
            // Confirms the drag took effect, storing point 4 as {90, 70}, before undo or leaving
            // is tried.
            QCOMPARE(w.editor().settings.line[0][4], (Settings::Pt{90, 70}));
        }
        if (undo) {
            QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(w.editor().settings.line[0][4], defaults.line[0][4]);
        }
        if (close_box)
            w.close();
        else
            QTest::keyClick(&w, Qt::Key_Escape);
        // size_t(asked) turns the flag into the expected number of questions, 0 or 1.
        QCOMPARE(host.texts.size(), size_t(asked));
        if (asked) QCOMPARE(host.texts[0], std::string("変更を保存しますか？"));
        // Only the キャンセル answer leaves the window visible.
        QCOMPARE(w.isVisible(), open);
    }
    const std::string text = file_text();
    if (written)
        QVERIFY2(text.find("\nline 0 {0,0} {24,-12} {108,-24} {74,24} {90,70} ") != std::string::npos, text.c_str());
    else
        QCOMPARE(text, std::string(kOwnText));
    set_host(prev);
}

QTEST_MAIN(TestEditWin)
#include "test_editwin.moc"
