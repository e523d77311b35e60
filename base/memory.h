// How the program's memory allocator treats large blocks.
#pragma once

// Keeps large freed blocks (piece pictures, work areas) for the next allocation instead of
// handing them back to the system: a puzzle's pictures are made and dropped one after another,
// and memory handed back is faulted in afresh, page by page, for the next one. Call once at the
// start of a program, before anything large is allocated.
void keep_freed_memory();
