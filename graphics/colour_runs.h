// Finding where a run of one colour starts or ends in a row of pixel words (0x00RRGGBB, the top
// byte ignored), several words at a time where the processor offers it. Slot pictures and the
// pieces that share the puzzle's picture are kept as runs of the pixels that are not white; a
// huge photo's pieces are scanned for those runs by the hundred million pixels.
#pragma once
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The first pixel in [p, end) whose colour is `colour` (Same) or is not (!Same); end when
// there is none.
template <bool Same>
inline const uint32_t* find_colour(const uint32_t* p, const uint32_t* end, uint32_t colour) {
    colour &= 0xFFFFFFu;
#if defined(__SSE2__)
    const __m128i rgb = _mm_set1_epi32(0xFFFFFF), key = _mm_set1_epi32(int(colour));
    auto same4 = [&](const uint32_t* q) {
        const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), rgb);
        return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, key)));
    };
    for (; end - p >= 8; p += 8) {
        const int m = same4(p) | (same4(p + 4) << 4);
        const int hit = Same ? m : m ^ 0xFF;
        if (hit) return p + __builtin_ctz(unsigned(hit));
    }
#endif
    for (; p < end; ++p)
        if (((*p & 0xFFFFFFu) == colour) == Same) return p;
    return end;
}
