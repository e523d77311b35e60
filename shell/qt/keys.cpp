/*
 * Maps Qt key codes to the virtual-key numbers the game uses. virtual_key tries these lookups in
 * order: the keypad codes (only for a key from the keypad), letters and digits, the function keys,
 * and finally the kKeys table. A key none of them knows gives 0. Shifted punctuation and shifted
 * digits map to the code of their unshifted key on a US layout.
 */
#include "shell/qt/keys.h"

#include <QKeyEvent>
#include <utility>

namespace {

// Qt key -> virtual-key code, for the keys whose codes are not their characters.
constexpr std::pair<int, int> kKeys[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9}, {Qt::Key_Backtab, 9}, {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_Shift, 16}, {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18}, {Qt::Key_Pause, 19}, {Qt::Key_CapsLock, 20}, {Qt::Key_Kanji, 25},
    {Qt::Key_Escape, 27}, {Qt::Key_Henkan, 28}, {Qt::Key_Muhenkan, 29}, {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34}, {Qt::Key_End, 35}, {Qt::Key_Home, 36},
    {Qt::Key_Left, 37}, {Qt::Key_Up, 38}, {Qt::Key_Right, 39}, {Qt::Key_Down, 40},
    {Qt::Key_Select, 41}, {Qt::Key_Printer, 42}, {Qt::Key_Execute, 43}, {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46}, {Qt::Key_Help, 47}, {Qt::Key_Meta, 91},
    {Qt::Key_Super_L, 91}, {Qt::Key_Super_R, 92}, {Qt::Key_Menu, 93}, {Qt::Key_Sleep, 95},
    {Qt::Key_NumLock, 144}, {Qt::Key_ScrollLock, 145},
    // Punctuation keys, unshifted and shifted (US layout).
    {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186}, {Qt::Key_Equal, 187}, {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188}, {Qt::Key_Less, 188}, {Qt::Key_Minus, 189}, {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190}, {Qt::Key_Greater, 190}, {Qt::Key_Slash, 191}, {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219}, {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
    // Shifted digits (US layout).
    {Qt::Key_Exclam, '1'}, {Qt::Key_At, '2'}, {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'}, {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'}, {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'},
};

// The keypad's own codes: digits from 96, then * + (separator) - . /
int keypad_key(int qt_key) {
    // Keypad digits count from 96, so keypad 5 gives 101.
    if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return 96 + (qt_key - Qt::Key_0);
    switch (qt_key) {
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    // A keypad period and a keypad comma both give 110.
    case Qt::Key_Period:
    case Qt::Key_Comma: return 110;
    case Qt::Key_Slash: return 111;
    // 0 tells virtual_key the key has no keypad code, so the general lookups are tried next.
    default: return 0;
    }
}

}  // namespace

int virtual_key(int qt_key, bool keypad) {
    // The keypad lookup comes first so a keypad digit or * gets its keypad code. For example, *
    // from the keypad gives 106, while * from the main keys takes the shifted-digit entry and
    // gives '8'.
    if (keypad)
        if (int k = keypad_key(qt_key)) return k;
    // Qt's codes for A..Z and 0..9 are their ASCII characters, and those are returned as the
    // virtual-key codes unchanged.
    if ((qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) || (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9)) return qt_key;
    // F1..F24 count from 112: F5 gives 116, F24 gives 135.
    if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) return 112 + (qt_key - Qt::Key_F1);
    // Linear search; the first match wins. Keys listed more than once, such as Key_Meta and
    // Key_Super_L, share a code.
    for (const auto& [q, vk] : kKeys)
        if (q == qt_key) return vk;
    return 0;
}

// The keypad flag comes from the event's modifiers.
int virtual_key(const QKeyEvent& e) { return virtual_key(e.key(), e.modifiers() & Qt::KeypadModifier); }
