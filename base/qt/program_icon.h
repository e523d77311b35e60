// The programs' window icons, read from the icon files the build draws (tools/gen_icons).
#pragma once
#include <QIcon>
#include <string_view>

// The icon `name` (pelto, peltorc) at the sizes window managers show, from the game folder's
// icons/hicolor/ beside the program, or from the installed icon folder (data_from_bin: the
// installed data folder relative to the program's folder, whose sibling icons/ holds them).
// Only when neither has the files is the desktop's icon theme asked: a theme lookup reads every
// theme's index first, which costs a noticeable part of the start-up.
QIcon program_icon(std::string_view name, std::string_view data_from_bin);
