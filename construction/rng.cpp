/*
 * Seeds from the millisecond tick count; seed() also resets the draw count.
 */
#include "construction/rng.h"

#include "base/clock.h"

void Rng::seed_from_clock() { seed(tick_count()); }
