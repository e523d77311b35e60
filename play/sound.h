// The sound device as the game sees it: how a sound is to be played, and the device that
// plays the sound table's files (the program's is in shell/sound/sound_player.h).
#pragma once
#include <string>

// How a sound is played; each flag is set when the sound table's flag is exactly 1.
struct SoundFlags {
    bool wait = false;     // return only when the sound has ended
    bool no_stop = false;  // leave a sound that is playing alone, and skip this one
    bool loop = false;     // repeat until stopped
    friend bool operator==(const SoundFlags&, const SoundFlags&) = default;
};

// The sound device: plays one sound at a time, a new one replacing the one that plays (unless
// no_stop). The program installs one (Game::sound); without it the game is silent. Called from
// the user-interface thread only. A device that cannot play (no audio output) stays silent and
// returns at once.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // file: the sound table's name for it, relative to the game folder.
    virtual void play(const std::string& file, SoundFlags flags) = 0;
    // Stops the sound this program plays, if any.
    virtual void stop() = 0;
    // Sound effects were switched on or off (the `sound` setting): a device may open its
    // output ahead of the first sound, and close it while they are off.
    virtual void set_enabled(bool) {}
};
