// Autosave: while the dtsave setting is on, the game in play is written to the saved-game file a
// few seconds after its pieces last changed and at once after every join, so that a crash, a
// kill or a power cut loses a few seconds of play at most; the next start offers the game as it
// was. The player's choices keep their meaning: Esc saves, the question on closing saves or
// deletes ("いいえ"), a finished puzzle deletes its file.
//
// The file's text is made on the GUI thread (a few milliseconds for 1000 pieces); writing it
// (a temporary file, fsync, rename) is the work of a thread of its own, so a drag never waits
// for the disk. Every other write or deletion of the saved-game file first settles the writer
// (autosave_settle), so an older autosave can never land after it.
//
// An autosave never overwrites a saved game that belongs to another puzzle and that the player
// has not given up: a new puzzle is autosaved only when the file does not exist or holds a game
// that this run may replace (its own autosave, or the game resumed from it, unless the player
// has since saved into it from the menu).
//
// GUI thread only, except where a function says otherwise.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct Game;

// Seconds of quiet after the last change before the game is written, and the longest a change
// waits while changes go on (so that at most about ten seconds of play are ever lost).
inline constexpr uint32_t kAutosaveQuietMs = 3000;
inline constexpr uint32_t kAutosaveMaxWaitMs = 8000;

// Writes texts into files on a thread of its own. Only the newest text waits: a write asked for
// while another waits replaces it.
class SaveWriter {
public:
    SaveWriter() = default;
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;
    // Writes what still waits, then ends the thread.
    ~SaveWriter();

    // Hands a text over to be written atomically into file.
    void submit(std::string file, std::string text);
    // Drops the text that waits and returns once no write is under way.
    void settle();
    // Returns once everything handed over is written.
    void flush();
    // The error (errno) of the last write when it failed and was not yet taken; 0 otherwise.
    // Any thread.
    int take_error();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::thread thread_;
    std::string file_, text_;
    bool waiting_ = false, busy_ = false, stop_ = false;
    int error_ = 0;
};

struct AutosaveState {
    // The saved-game file in force does not exist, or holds a game this run may overwrite.
    bool file_ours = true;
    // The puzzle in play may be written into the saved-game file in force.
    bool may_write = false;
    // A change waits to be written: since first_change; last_change is the newest.
    bool pending = false;
    uint32_t first_change = 0, last_change = 0;
    // A failed autosave was told; the next one that succeeds clears it.
    bool failure_told = false;
    SaveWriter writer;
};

// The start of a run, after the start-up offer: whether the saved-game file may be overwritten.
void autosave_start_run(Game& g);
// How a puzzle came into play.
enum class AutosaveStart {
    new_puzzle,  // cut from a picture: written at once, unless the file holds another game kept
    offered,     // resumed from the start-up offer: the file is the game's own from now on
    picked,      // resumed from a file the player picked: followed, but never deleted
};
void autosave_puzzle_in_play(Game& g, AutosaveStart how);
// The pieces or the view changed (a move, a turn, a flip, a tray). Cheap: called on every step
// of a drag. Also clears the saved flag, as any change does.
void note_change(Game& g);
// A join: the game is written at once, and a finished puzzle deletes its saved game.
void note_join(Game& g);
// The autosave timer (IDT_AUTOSAVE).
void autosave_timer(Game& g);
// The player saved the game in play into file (the menu command).
void autosave_player_saved(Game& g, const std::string& file);
// The saved game of the puzzle in play is no longer wanted ("いいえ" on closing): deleted when
// autosave wrote it or the puzzle was resumed from it.
void autosave_discard(Game& g);
// Drops the autosave that waits and waits for the one being written, before another write or a
// deletion of the saved-game file.
void autosave_settle(Game& g);
