// How the program's memory allocator treats large blocks.
#pragma once

// Keeps large freed blocks (piece pictures, work areas) for the next allocation instead of
// handing them back to the system: a puzzle's pictures are made and dropped one after another,
// and memory handed back is faulted in afresh, page by page, for the next one. Call once at the
// start of a program, before anything large is allocated.
void keep_freed_memory();

// Asks for large pages (2 MB, where the system gives them on request) for the heap's next 48 MB:
// the pieces' pictures of a big puzzle, made and dropped by the thousand, then fault their
// memory in 2 MB at a time instead of 4 KB, and a page fault is dear (on a virtual machine
// above all). Each large page is taken whole, so the heap may hold up to a few MB more: worth
// it only where the pictures are big. Once per program; later calls do nothing.
void heap_large_pages();
