#include "construction/rng.h"

#include "shell/base/clock.h"

void Rng::seed_from_clock() { seed(tick_count()); }
