// A PNG file's chunks, walked without decoding: each one's length must fit in the bytes that
// are left, up to the end chunk. A file whose chunks claim more than it holds is damaged or cut
// short; the PNG library can take many seconds over such a file before it gives up, so it is
// refused before the library sees it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

inline bool png_chunks_fit(const uint8_t* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data || size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
    size_t at = 8;
    while (size - at >= 12) {
        const uint32_t len = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
        if (len > size - at - 12) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += size_t(len) + 12;
    }
    return false;
}
