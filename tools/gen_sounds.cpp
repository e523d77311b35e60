// Synthesises the game's sound effects as short WAV files (16-bit mono PCM, 44.1 kHz) into
// <game folder>/SOUND/: a click for picking a piece up, soft ticks for the quarter turns, a
// flip, a snap for a join, a start jingle, a completion chime and a quiet rustle for dragging.
// Everything is computed from fixed formulas and a fixed noise seed, so every build makes the
// same files.
// Usage: gen_sounds GAME_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {
constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Wave = std::vector<double>;

// Repeatable white noise in -1..1.
struct Noise {
    uint32_t state = 12345;
    double next() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 23) - 1.0;
    }
};

Wave silence(double seconds) { return Wave(size_t(seconds * kRate), 0.0); }

// Adds f(t) to w from `at` seconds on, for `seconds` seconds (t counts from the start of f).
void add(Wave& w, double at, double seconds, const std::function<double(double)>& f) {
    const size_t first = size_t(at * kRate), count = size_t(seconds * kRate);
    if (w.size() < first + count) w.resize(first + count, 0.0);
    for (size_t i = 0; i < count; ++i) w[first + i] += f(double(i) / kRate);
}

double tone(double hz, double t) { return std::sin(kTwoPi * hz * t); }
// A decaying sine with a short rise, so it starts without a click.
double pluck(double hz, double t, double decay) { return std::min(1.0, t / 0.001) * std::exp(-t / decay) * tone(hz, t); }

// A bell-like note: a few inharmonic partials, the higher ones dying sooner.
double bell(double hz, double t) {
    return std::min(1.0, t / 0.002) * (std::exp(-t / 0.45) * tone(hz, t) + 0.35 * std::exp(-t / 0.18) * tone(2.76 * hz, t) +
                                       0.15 * std::exp(-t / 0.07) * tone(5.4 * hz, t));
}

// Scales the wave to the given peak and fades its last 5 ms out.
void finish(Wave& w, double peak) {
    double m = 0;
    for (double v : w) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (double& v : w) v *= peak / m;
    const size_t fade = std::min(w.size(), size_t(0.005 * kRate));
    for (size_t i = 0; i < fade; ++i) w[w.size() - 1 - i] *= double(i) / double(fade);
}

Wave click() {
    Wave w = silence(0.03);
    Noise n;
    add(w, 0, 0.03, [&](double t) { return pluck(2200, t, 0.004) + 0.5 * std::exp(-t / 0.002) * n.next(); });
    finish(w, 0.6);
    return w;
}

Wave tick(double hz) {
    Wave w = silence(0.05);
    add(w, 0, 0.05, [&](double t) { return pluck(hz, t, 0.008) + 0.3 * pluck(2 * hz, t, 0.004); });
    finish(w, 0.45);
    return w;
}

Wave flip() {
    Wave w = silence(0.13);
    add(w, 0, 0.06, [](double t) { return pluck(1300, t, 0.01); });
    add(w, 0.06, 0.07, [](double t) { return pluck(1750, t, 0.012); });
    finish(w, 0.45);
    return w;
}

Wave snap() {
    Wave w = silence(0.1);
    Noise n;
    add(w, 0, 0.1, [&](double t) {
        return 0.9 * pluck(160, t, 0.025) + 0.6 * pluck(3100, t, 0.003) + 0.4 * std::exp(-t / 0.004) * n.next();
    });
    finish(w, 0.75);
    return w;
}

Wave jingle() {
    Wave w = silence(0.55);
    const double notes[] = {523.25, 659.25, 783.99};
    for (int k = 0; k < 3; ++k)
        add(w, 0.11 * k, k == 2 ? 0.33 : 0.11, [&](double t) {
            const double env = std::min(1.0, t / 0.005) * std::exp(-t / (k == 2 ? 0.12 : 0.06));
            return env * (tone(notes[k], t) + 0.3 * tone(2 * notes[k], t));
        });
    finish(w, 0.6);
    return w;
}

Wave chime() {
    Wave w = silence(1.9);
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int k = 0; k < 4; ++k) add(w, 0.12 * k, 1.9 - 0.12 * k, [&](double t) { return bell(notes[k], t); });
    finish(w, 0.7);
    return w;
}

// A soft rustle that loops without a seam: low-passed noise whose ends meet smoothly.
Wave rustle() {
    Wave w = silence(0.4);
    Noise n;
    double lp = 0;
    for (double& v : w) v = lp += 0.08 * (n.next() - lp);
    const size_t edge = size_t(0.02 * kRate);
    for (size_t i = 0; i < edge; ++i) {
        const double g = double(i) / double(edge);
        w[i] *= g;
        w[w.size() - 1 - i] *= g;
    }
    double m = 0;
    for (double v : w) m = std::max(m, std::fabs(v));
    for (double& v : w) v *= 0.2 / m;
    return w;
}

void put16(std::ofstream& o, uint16_t v) { o.put(char(v & 0xFF)).put(char(v >> 8)); }
void put32(std::ofstream& o, uint32_t v) { put16(o, uint16_t(v & 0xFFFF)), put16(o, uint16_t(v >> 16)); }

bool write_wav(const std::filesystem::path& path, const Wave& w) {
    std::ofstream o(path, std::ios::binary);
    const uint32_t bytes = uint32_t(w.size() * 2);
    o.write("RIFF", 4);
    put32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    put32(o, 16);
    put16(o, 1);  // PCM
    put16(o, 1);  // mono
    put32(o, kRate);
    put32(o, kRate * 2);
    put16(o, 2);
    put16(o, 16);
    o.write("data", 4);
    put32(o, bytes);
    for (double v : w) put16(o, uint16_t(int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
    return bool(o);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_sounds GAME_FOLDER\n");
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "SOUND";
    std::filesystem::create_directories(dir);
    const std::pair<const char*, Wave> sounds[] = {
        {"sel.wav", click()},     {"left.wav", tick(1500)}, {"right.wav", tick(1200)},
        {"hanten.wav", flip()},   {"joint.wav", snap()},    {"gm_st.wav", jingle()},
        {"gm_end.wav", chime()},  {"move.wav", rustle()},
    };
    for (const auto& [name, wave] : sounds)
        if (!write_wav(dir / name, wave)) {
            std::fprintf(stderr, "gen_sounds: cannot write %s\n", (dir / name).c_str());
            return 1;
        }
    return 0;
}
