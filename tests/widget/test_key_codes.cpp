// The key numbers of the trace log: Qt's keys turned into the virtual-key codes the log's
// "key_down %d" lines are read with.
#include <QKeyEvent>
#include <QTest>

#include "shell/qt/keys.h"

class TestKeyCodes : public QObject {
    Q_OBJECT
private slots:
    void codes_data();
    void codes();
};

// Each row gives a Qt key, whether it comes from the keypad, and the expected code, with 0 for a
// key that has none. Letters and digits keep their ASCII codes (A 65, 0 48), while keypad digits
// differ (keypad 0 is 96). Shifted symbols take their unshifted key's code (! gives 49, and * off
// the keypad gives 56), and keypad Enter shares 13 with Return.
void TestKeyCodes::codes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<int>("code");
    struct Row { const char* name; int key; bool keypad; int code; };
    const Row rows[] = {
        {"Esc", Qt::Key_Escape, false, 27},
        {"Space", Qt::Key_Space, false, 32},
        {"Shift", Qt::Key_Shift, false, 16},
        {"Ctrl", Qt::Key_Control, false, 17},
        {"Alt", Qt::Key_Alt, false, 18},
        {"F1", Qt::Key_F1, false, 112},
        {"F12", Qt::Key_F12, false, 123},
        {"F24", Qt::Key_F24, false, 135},
        {"A", Qt::Key_A, false, 65},
        {"R", Qt::Key_R, false, 82},
        {"Z", Qt::Key_Z, false, 90},
        {"0", Qt::Key_0, false, 48},
        {"9", Qt::Key_9, false, 57},
        {"Return", Qt::Key_Return, false, 13},
        {"Backspace", Qt::Key_Backspace, false, 8},
        {"Tab", Qt::Key_Tab, false, 9},
        {"Page Up", Qt::Key_PageUp, false, 33},
        {"Left", Qt::Key_Left, false, 37},
        {"Down", Qt::Key_Down, false, 40},
        {"Insert", Qt::Key_Insert, false, 45},
        {"Delete", Qt::Key_Delete, false, 46},
        {"Num Lock", Qt::Key_NumLock, false, 144},
        {"keypad 0", Qt::Key_0, true, 96},
        {"keypad 7", Qt::Key_7, true, 103},
        {"keypad *", Qt::Key_Asterisk, true, 106},
        {"keypad -", Qt::Key_Minus, true, 109},
        {"keypad /", Qt::Key_Slash, true, 111},
        {"keypad Enter", Qt::Key_Enter, true, 13},
        {"keypad Home (no Num Lock)", Qt::Key_Home, true, 36},
        {";", Qt::Key_Semicolon, false, 186},
        {"- and its shifted _", Qt::Key_Underscore, false, 189},
        {"shifted 1", Qt::Key_Exclam, false, 49},
        {"shifted 8 (not the keypad's *)", Qt::Key_Asterisk, false, 56},
        {"key without a code", Qt::Key_VolumeUp, false, 0},
    };
    // The row's name doubles as the data tag shown for a failing row.
    for (const Row& r : rows) QTest::newRow(r.name) << r.key << r.keypad << r.code;
}

void TestKeyCodes::codes() {
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QFETCH(int, code);
    // Both overloads are checked: the key with an explicit keypad flag first, then a key event.
    QCOMPARE(virtual_key(key, keypad), code);
    // The same through a key event, whose keypad modifier tells the keypad's keys apart.
    const QKeyEvent e(QEvent::KeyPress, key, keypad ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(virtual_key(e), code);
}

QTEST_MAIN(TestKeyCodes)
#include "test_key_codes.moc"
