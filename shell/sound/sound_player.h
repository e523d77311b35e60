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
#include <memory>

#include "play/game.h"
#include "settings/sound_table.h"

class QThread;
class SoundWorker;

class QtSoundPlayer final : public SoundPlayer {
public:
    explicit QtSoundPlayer(const SoundTable& table);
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
    std::unique_ptr<QThread> thread_;
    SoundWorker* worker_ = nullptr;  // lives on thread_
};
