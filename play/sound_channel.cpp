/*
 * Plays one sound at a time: a sound still playing is halted for the new one, unless the new one
 * asks no_stop, which drops it.
 */
#include "play/sound_channel.h"

bool SoundChannel::play(SoundVoice* v, SoundFlags flags) {
    const bool busy = current_ && current_->playing();
    if (flags.no_stop && busy) return false;
    if (busy) current_->halt();
    current_ = v;
    if (!v) return false;
    v->start(flags.loop);
    return true;
}

void SoundChannel::stop() {
    if (current_ && current_->playing()) current_->halt();
    current_ = nullptr;
}
