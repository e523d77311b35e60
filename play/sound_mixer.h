// The sound device's mixer: the sound table's files decoded once into samples, and the one
// sound that plays now rendered block by block into the output (silence when none plays).
// It lives on the sound device's thread; nothing in it waits or touches a file after load().
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "play/sound_channel.h"
#include "settings/sound_table.h"

// A decoded sound and where its playback stands.
class SampleVoice final : public SoundVoice {
public:
    explicit SampleVoice(std::vector<int16_t> samples) : samples_(std::move(samples)) {}
    bool playing() const override { return active_; }
    void start(bool loop) override;
    void halt() override { active_ = false; }
    // Copies up to n samples into out; returns how many (fewer once a sound that does not
    // loop has ended).
    size_t render(int16_t* out, size_t n);

private:
    std::vector<int16_t> samples_;
    size_t pos_ = 0;
    bool loop_ = false, active_ = false;
};

class SoundMixer {
public:
    // Decodes every file the table's events name (each file once).
    void load(const SoundTable& table);
    // Plays a file by the one-sound-at-a-time rule; a file not loaded yet is loaded now.
    // Returns the voice that started, or nullptr when none did.
    SoundVoice* play(const std::string& file, SoundFlags flags);
    void stop() { channel_.stop(); }
    // Fills n samples of output: the sound that plays, then silence.
    void render(int16_t* out, size_t n);
    // True while a sound plays.
    bool busy() const { return channel_.current() && channel_.current()->playing(); }

private:
    SampleVoice* voice(const std::string& file);

    // nullptr for a file that could not be read, so it is not tried again.
    std::map<std::string, std::unique_ptr<SampleVoice>> voices_;
    SoundChannel channel_;
};
