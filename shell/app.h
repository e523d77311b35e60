// The game program's start-up state: the data-file names, the settings, the trace log and the
// picture named on the command line, prepared before any window exists.
#pragma once
#include <string>
#include <vector>

#include "settings/settings.h"
#include "skin/skin.h"
#include "settings/sound_table.h"

// Names of the data files, relative to the game folder (the current directory once started).
struct DataFiles {
    std::string settings = "PELTORC.TXT";
    std::string savegame = "PELTODT.TXT";
    std::string trace = "PELTOTR.TXT";
    std::string sound = "SOUND\\SOUND.TXT";
    std::string skin = "SKIN\\SKIN.TXT";
};

struct App {
    std::string game_folder;     // with a trailing '/', or empty (the current directory)
    DataFiles files;
    Settings settings;
    SoundTable sounds;           // read right after the settings
    std::string picture_path;    // the picture of the next puzzle; empty when there is none
    Skin skin{settings};         // the main window's pictures, in force when the skin setting asks
};

// The picture path from the command-line arguments (program name excluded): all arguments
// joined with single blanks are one path; a text that begins with a double quote loses its first
// and last character. A relative path is made absolute against start_dir, the folder the program
// was started from.
std::string picture_arg(const std::vector<std::string>& args, const std::string& start_dir);

// Start-up preparation, in order: make game_folder (base/game_folder.h) the current directory
// (an empty or unusable folder leaves it unchanged), set the data-file names, read the settings, the sound
// table and (when the skin setting asks for it) the skin description, whose messages need the
// host, open the trace log and fill it with its 501 blank lines, and take the picture path.
void prepare_startup(App& app, const std::string& game_folder,
                     const std::vector<std::string>& args, const std::string& start_dir);

// End of the run: write the settings file and close the trace log. A settings file that cannot
// be written is told (base/write_failure.h), except in a game folder the game must not write,
// which the player was told of at start.
void finish_run(App& app);
