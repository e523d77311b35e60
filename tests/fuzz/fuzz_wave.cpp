// Feeds arbitrary bytes to the WAV reader: it either refuses them with no samples or gives
// samples, never more than the longest sound it keeps, and never reads outside the bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "play/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<int16_t> out;
    const bool ok = decode_wave(std::string_view(reinterpret_cast<const char*>(data), size), out);
    if (ok == out.empty() || out.size() > size_t(kWaveMaxSeconds) * kWaveRate) std::abort();
    return 0;
}
