// The four file dialogs of the main window's commands: a picture for a new puzzle, a BMP file for
// the export, a text file to save a game in and a saved game to resume. All are titled "選択"
// and start in the picture folder (the `view` setting). Each writes the chosen path into the
// caller's buffer, which is emptied first, and returns 1 when a file was chosen, 0 when the
// player cancelled (the buffer then stays empty).
#pragma once
#include <string>

#include "settings/settings.h"
#include "base/host.h"

enum class FileDialogKind { picture, bmp_export, save_game, load_game };

// The dialog shown for each kind.
FileDialogRequest file_dialog_request(FileDialogKind kind, const Settings& s);

// name with ext appended unless it already ends in ext in any letter case; a name shorter than
// five bytes always gets it.
std::string with_extension(std::string name, const char* ext);

// The folder that holds a file: the path up to its last folder separator ('/' or '\'); the
// path itself when it has none.
std::string folder_of(const std::string& path);

// The picture dialog; a chosen picture's folder becomes the `view` folder.
int file_select(Settings& s, WindowId owner, std::string& path);
// The BMP export dialog; ".bmp" is appended where missing.
int out_file_select(const Settings& s, WindowId owner, std::string& path);
// The save-game dialog; ".txt" is appended where missing.
int save_file_select(const Settings& s, WindowId owner, std::string& path);
// The resume dialog.
int load_file_select(const Settings& s, WindowId owner, std::string& path);
