// The millisecond tick count: milliseconds since the system started, wrapping at 2^32 like
// the tick counter the trace log and the play clock were designed around.
#pragma once
#include <cstdint>

uint32_t tick_count();
