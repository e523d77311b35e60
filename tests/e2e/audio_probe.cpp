// Listens to raw audio (signed 16-bit little-endian, mono, 44.1 kHz) on standard input, such
// as a sound server's monitor of the game's output, and reports what it heard:
//   peak P          the largest sample magnitude (0..32767)
//   onset T         for every sound that starts after at least 100 ms of silence, when it
//                   started, in milliseconds of the boot-time clock (the game's trace log
//                   stamps its lines with the same clock)
// The time of a sample is taken from when its block arrived, less the samples that followed it
// in the block, so the times include the monitor's own delay and are never early.
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr double kRate = 44100.0;
constexpr int kThreshold = 300;     // about -40 dBFS
constexpr long kQuietSamples = 4410;  // 100 ms

double now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}
}  // namespace

int main() {
    int16_t buf[1024];
    int peak = 0;
    long quiet = kQuietSamples;  // the recording starts as after a silence
    unsigned char carry[2];
    size_t carried = 0;
    for (;;) {
        unsigned char raw[sizeof buf];
        std::memcpy(raw, carry, carried);
        const ssize_t n = ::read(0, raw + carried, sizeof raw - carried);
        if (n <= 0) break;
        const double arrived = now_ms();
        const size_t total = carried + size_t(n), samples = total / 2;
        for (size_t i = 0; i < samples; ++i) {
            const int v = int16_t(uint16_t(raw[2 * i] | raw[2 * i + 1] << 8));
            const int a = v < 0 ? -v : v;
            if (a > peak) peak = a;
            if (a >= kThreshold) {
                if (quiet >= kQuietSamples)
                    std::printf("onset %.1f\n", arrived - double(samples - i) * 1000.0 / kRate);
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        carried = total % 2;
        if (carried) carry[0] = raw[total - 1];
        std::fflush(stdout);
    }
    std::printf("peak %d\n", peak);
    return 0;
}
