// Where the game keeps its files: the game folder, made the current directory at start.
//
// A portable folder (the programs with their data beside them, as the build and an unpacked
// archive lay them out) is the game folder itself whenever the player can write it. An
// installed program (its data in <prefix>/share/pelto beside <prefix>/bin) or a program folder
// the player cannot write gets a game folder of each user's own, $XDG_DATA_HOME/pelto
// (~/.local/share/pelto when the variable is unset), so that settings, saved games and exports
// never land among the programs and two users never share them.
//
// Every start gives the user's folder what it lacks of the installed data's top-level entries
// (the first start all of them; a player who empties a folder keeps it empty, one who removes
// it gets it back). The folders are made real (the player adds pictures and tiles, the game
// collects opened pictures into data/ and writes clipboard tiles into bkimg/), the text files
// (sound table, skin description, guide, settings defaults) are copied so that the player may
// edit them, and the other files (pictures, tiles, sounds, skin pictures) are symbolic links to
// the installed ones: read-only data costs no room per user and follows an updated install.
//
// GUI thread only, before any window exists.
#pragma once
#include <string>
#include <string_view>

// What the choice of game folder depends on.
struct GameFolderFacts {
    std::string program_folder;    // the running program's folder, trailing '/'; empty: unknown
    bool program_folder_writable = false;
    std::string installed_data;    // the installed data folder, trailing '/'; empty: none exists
    std::string xdg_data_home;     // $XDG_DATA_HOME as set; may be empty
    std::string home;              // $HOME as set; may be empty
};

struct GameFolderChoice {
    // The game folder, trailing '/'; empty: stay in the current directory.
    std::string folder;
    // Set for a folder of the user's own: where a new one takes its data from (trailing '/').
    std::string seed_from;
    // A folder of the user's own was needed but no home folder is known; folder then names the
    // data folder, read but not written.
    bool no_home = false;
};

// The decision alone, without touching the file system.
GameFolderChoice choose_game_folder(const GameFolderFacts& facts);

// Creates the user's game folder when it does not exist yet (readable by its owner only) and
// gives it every top-level entry of seed_from that it lacks, each built under a temporary name
// and moved into place whole; what the folder has stays as it is. Returns an empty text on
// success, otherwise a message for the player.
std::string prepare_user_folder(const std::string& folder, const std::string& seed_from);

struct GameFolder {
    // To make the current directory; empty: stay. When the user's folder cannot be had, the data
    // folder: the game plays, and what it writes fails as in any read-only folder.
    std::string folder;
    std::string problem;  // a message for the player, empty when all is well
};

// The whole step for a running program: gathers the facts (data_from_bin is the installed data
// folder relative to the program's folder), decides, and prepares a user's folder.
GameFolder open_game_folder(const std::string& program_folder, std::string_view data_from_bin);
