// The key numbers the trace log writes: the virtual-key codes of the game's key table rather
// than Qt's own codes (Esc is 27, not 16777216).
#pragma once

class QKeyEvent;

// The virtual-key code of a Qt key: letters as their upper-case ASCII code, digits as theirs,
// Esc 27, Space 32, Shift 16, Ctrl 17, F1 112 and so on; keys of the numeric keypad (`keypad`)
// have their own codes (keypad 0 is 96). Punctuation follows the US layout, where a shifted
// character has the code of its unshifted key. 0 for a key without a code.
int virtual_key(int qt_key, bool keypad);
int virtual_key(const QKeyEvent& e);
