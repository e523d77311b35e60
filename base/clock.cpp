#include "base/clock.h"

#include <ctime>

uint32_t tick_count() {
    timespec ts{};
    // Boot time counts suspended time too, like a system tick counter.
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0) clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    return uint32_t(ms);
}
