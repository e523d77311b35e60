// The sound device's rule of one sound at a time, apart from how a sound is made audible: a
// new sound replaces the one that plays, unless it asks not to interrupt one, and then it is
// the new sound that is dropped. Used by the program's sound device on its own thread.
#pragma once
#include "play/sound.h"

// One loaded sound that the device can start and stop.
class SoundVoice {
public:
    virtual ~SoundVoice() = default;
    virtual bool playing() const = 0;
    virtual void start(bool loop) = 0;
    virtual void halt() = 0;
};

class SoundChannel {
public:
    // Plays v (nullptr: a sound that could not be loaded, which plays nothing but still ends
    // the one that plays). Returns true when v was started.
    bool play(SoundVoice* v, SoundFlags flags);
    // Stops the sound that plays, if any.
    void stop();
    // The sound started last (it may have ended since).
    SoundVoice* current() const { return current_; }

private:
    SoundVoice* current_ = nullptr;
};
