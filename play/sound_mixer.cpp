/*
 * Decodes each sound file once into a voice cached by name, starts voices through the channel, and
 * copies the current voice's samples into each output block, padding it with silence.
 */
#include "play/sound_mixer.h"

#include <algorithm>
#include <cstring>

#include "play/wave.h"

void SampleVoice::start(bool loop) {
    pos_ = 0;
    loop_ = loop;
    active_ = !samples_.empty();
}

size_t SampleVoice::render(int16_t* out, size_t n) {
    size_t done = 0;
    while (active_ && done < n) {
        const size_t k = std::min(n - done, samples_.size() - pos_);
        std::memcpy(out + done, samples_.data() + pos_, k * sizeof(int16_t));
        done += k;
        pos_ += k;
        // At the end a looping voice wraps to 0 and goes on filling the block; one that does not
        // loop stops, so fewer than n samples come back.
        if (pos_ == samples_.size()) {
            pos_ = 0;
            active_ = loop_;
        }
    }
    return done;
}

void SoundMixer::load(const SoundTable& table) {
    for (int n = 1; n <= SoundTable::kEvents; ++n) voice(table.slot(n).file);
}

SampleVoice* SoundMixer::voice(const std::string& file) {
    if (file == "none") return nullptr;
    auto it = voices_.find(file);
    if (it == voices_.end()) {
        std::vector<int16_t> samples;
        std::unique_ptr<SampleVoice> v;
        if (load_wave(file, samples)) v = std::make_unique<SampleVoice>(std::move(samples));
        // A failed load is cached as nullptr too, so the file is not decoded again and play hands
        // the channel a null voice.
        it = voices_.emplace(file, std::move(v)).first;
    }
    return it->second.get();
}

SoundVoice* SoundMixer::play(const std::string& file, SoundFlags flags) {
    SampleVoice* v = voice(file);
    return channel_.play(v, flags) ? v : nullptr;
}

void SoundMixer::render(int16_t* out, size_t n) {
    size_t done = 0;
    if (auto* v = static_cast<SampleVoice*>(channel_.current())) done = v->render(out, n);
    std::fill(out + done, out + n, int16_t(0));
}
