// A sound device for tests: records every request, with what the test wants to know about the
// game at that moment.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "play/game.h"

struct RecordingSound : SoundPlayer {
    struct Call {
        std::string file;  // "stop" for a stop request, "on"/"off" for sound effects switched
        SoundFlags flags;
        std::string state;  // what `probe` said when the call came
    };
    std::vector<Call> calls;
    std::function<std::string()> probe;

    void play(const std::string& file, SoundFlags flags) override {
        calls.push_back({file, flags, probe ? probe() : ""});
    }
    void stop() override { calls.push_back({"stop", {}, probe ? probe() : ""}); }
    void set_enabled(bool on) override { calls.push_back({on ? "on" : "off", {}, ""}); }

    // The files played and stops, in order.
    std::vector<std::string> files() const {
        std::vector<std::string> f;
        for (const Call& c : calls) f.push_back(c.file);
        return f;
    }
    // Each call as "file@state".
    std::vector<std::string> with_state() const {
        std::vector<std::string> f;
        for (const Call& c : calls) f.push_back(c.file + "@" + c.state);
        return f;
    }
};

// A sound table in which every event plays a file named after it ("joint", "sel", ...).
inline SoundTable sounds_named_after_events() {
    SoundTable t;
    for (int n = 1; n <= 13; ++n) t.slot(n).file = t.slot(n).name;
    return t;
}
