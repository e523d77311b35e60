// The sound device of the program: plays the sound table's WAV files through a Qt Multimedia
// output stream.
//
// A thread of its own decodes every file the table names once and keeps one output stream
// open while sound effects are on, fed from the mixer (play/sound_mixer.h) while a sound plays
// and resting, without work, in the silence between; nothing of the audio system is touched
// while sound effects stay off. A request from the user-interface thread only
// hands the file's name to that thread, so a drag step never opens or decodes a file and never
// waits for the audio system; only a sound with the wait flag holds the caller until it has
// ended. Without an audio output (a headless machine, no sound server) every request is
// dropped at once, silently.
// Called from the user-interface thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "play/game.h"
#include "settings/sound_table.h"

class QThread;
class SoundWorker;

// Where the sound thread's samples go (mono, 16 bits, the mixer's rate): the audio system's
// output stream in the game, a recorder in the tests. Used on the sound thread only.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Samples the output takes now without blocking.
    virtual size_t room() = 0;
    virtual void write(const int16_t* samples, size_t n) = 0;
    // The output went away (unplugged, server gone).
    virtual bool gone() = 0;
    // Rest (no samples asked for) and go on.
    virtual void suspend() = 0;
    virtual void resume() = 0;
};
// Opens an output on the sound thread; nullptr where there is none.
using SoundOutputOpener = std::function<std::unique_ptr<SoundOutput>()>;

class QtSoundPlayer final : public SoundPlayer {
public:
    // open: the output (the default audio output when empty).
    explicit QtSoundPlayer(const SoundTable& table, SoundOutputOpener open = {});
    ~QtSoundPlayer() override;
    QtSoundPlayer(const QtSoundPlayer&) = delete;
    QtSoundPlayer& operator=(const QtSoundPlayer&) = delete;

    void play(const std::string& file, SoundFlags flags) override;
    void stop() override;
    void set_enabled(bool on) override;

    // The longest a sound with the wait flag holds the caller, in milliseconds.
    static constexpr int kWaitLimitMs = 10000;

private:
    void start_thread();

    SoundTable table_;
    SoundOutputOpener open_;
    std::unique_ptr<QThread> thread_;
    SoundWorker* worker_ = nullptr;  // lives on thread_
};
