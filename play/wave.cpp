/*
 * load_wave reads at most about kFileMax bytes of a plain file and passes them to decode_wave.
 * decode_wave walks the RIFF chunks, takes the format from the "fmt " chunk through read_format
 * and stops at the first "data" chunk, so a data chunk that comes before any format chunk makes
 * the file refused. Each output sample is then mixed down from all channels by sample_at and
 * interpolated linearly between two neighbouring frames.
 */
#include "play/wave.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/paths.h"

namespace {
constexpr uint16_t kFormatPcm = 1, kFormatFloat = 3, kFormatExtensible = 0xFFFE;
// Larger files are no sound effects; reading stops there.
constexpr size_t kFileMax = 64u << 20;

// Little-endian: the byte at the highest offset ends up highest, so bytes 0x34 0x12 with bytes = 2
// give 0x1234. The caller keeps at + bytes within b.
uint32_t le(std::string_view b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(b[at + size_t(i)]);
    return v;
}

struct Format {
    uint16_t tag = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
};

// One sample of one channel as a value in -1..1.
double sample_at(std::string_view d, size_t at, const Format& f) {
    switch (f.bits) {
    case 8: return (double(uint8_t(d[at])) - 128.0) / 128.0;
    case 16: return double(int16_t(uint16_t(le(d, at, 2)))) / 32768.0;
    // Shifting the 24 bits to the top and back sign-extends them: 0xFFFFFF gives -1.
    case 24: return double(int32_t(le(d, at, 3) << 8) >> 8) / 8388608.0;
    default:
        // Only 32-bit samples reach here; NaN and infinities become silence.
        if (f.tag == kFormatFloat) {
            float v;
            const uint32_t u = le(d, at, 4);
            std::memcpy(&v, &u, 4);
            return std::isfinite(v) ? std::clamp(double(v), -1.0, 1.0) : 0.0;
        }
        return double(int32_t(le(d, at, 4))) / 2147483648.0;
    }
}

bool read_format(std::string_view c, Format& f) {
    if (c.size() < 16) return false;
    f.tag = uint16_t(le(c, 0, 2));
    f.channels = uint16_t(le(c, 2, 2));
    f.rate = le(c, 4, 4);
    f.bits = uint16_t(le(c, 14, 2));
    // The extensible form names its real format in the first two bytes of its sub-format.
    if (f.tag == kFormatExtensible) {
        if (c.size() < 26) return false;
        f.tag = uint16_t(le(c, 24, 2));
    }
    const bool pcm = f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool flt = f.tag == kFormatFloat && f.bits == 32;
    return (pcm || flt) && f.channels >= 1 && f.channels <= 8 && f.rate >= 1000 && f.rate <= 384000;
}
}  // namespace

bool decode_wave(std::string_view b, std::vector<int16_t>& out) {
    out.clear();
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return false;
    Format f;
    bool have_format = false;
    std::string_view data;
    // The chunks: an id, a length and the body, padded to an even length.
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string_view id = b.substr(at, 4);
        // A length that claims more than the file holds is cut to what remains, so no body runs
        // past the end.
        const size_t len = std::min<size_t>(le(b, at + 4, 4), b.size() - at - 8);
        const std::string_view body = b.substr(at + 8, len);
        if (id == "fmt ") {
            if (!read_format(body, f)) return false;
            have_format = true;
        } else if (id == "data") {
            data = body;
            break;
        }
        // An odd length skips the pad byte; a position past the end simply ends the loop.
        at += 8 + len + (len & 1);
    }
    if (!have_format || data.empty()) return false;

    // For example, 16-bit stereo gives 2 * 2 = 4 bytes per frame.
    const size_t frame = size_t(f.bits / 8) * f.channels;
    const size_t frames = data.size() / frame;
    if (frames == 0) return false;
    // Output sample i sits at input position i * step, between two frames.
    const double step = double(f.rate) / kWaveRate;
    // Example: rate 22050 gives step 0.5, so 100 frames give int(99 / 0.5) + 1 = 199 samples, the
    // last one at frame 99.
    const size_t count = std::min(size_t(double(frames - 1) / step) + 1, size_t(kWaveMaxSeconds) * kWaveRate);
    auto mono = [&](size_t k) {
        double sum = 0;
        for (size_t ch = 0; ch < f.channels; ++ch) sum += sample_at(data, k * frame + ch * (f.bits / 8), f);
        return sum / f.channels;
    };
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const double pos = double(i) * step;
        const size_t k = std::min(size_t(pos), frames - 1);
        const double t = pos - double(k);
        // The last frame, and a position that falls exactly on a frame, use that frame alone.
        const double v = k + 1 < frames && t > 0 ? mono(k) * (1 - t) + mono(k + 1) * t : mono(k);
        // A full-scale 1.0 would be 32768, so it is held at 32767.
        out[i] = int16_t(std::lround(std::clamp(v * 32768.0, -32768.0, 32767.0)));
    }
    return true;
}

bool load_wave(const std::string& file, std::vector<int16_t>& out) {
    out.clear();
    FILE* fp = open_regular_file(file);
    if (!fp) return false;
    std::string bytes;
    char buf[65536];
    size_t n;
    while (bytes.size() < kFileMax && (n = std::fread(buf, 1, sizeof buf, fp)) > 0) bytes.append(buf, n);
    std::fclose(fp);
    return decode_wave(bytes, out);
}
