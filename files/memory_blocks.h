#pragma once

#include <cstddef>

// How the program's large blocks of memory come from the system and go back.

// Large lists come straight from the system and go back to it when released,
// so that a list of a million names, once cleared, costs nothing, and a run of
// large transfers does not leave the process larger each time. Without it the
// C library raises its threshold for that after the first large release and
// keeps later blocks in its heap. Called once at start-up.
void returnLargeBlocksToTheSystem();

// Gives the system back the pages of memory that is free: the C library keeps
// what a thread frees in that thread's arena, and each job's thread may take
// another arena, so without it every arena a read ever used would keep what
// the read held beside its names. Takes a fraction of a millisecond.
void giveBackFreedMemory();

// Frees a block that came from malloc or realloc, bytes long. The system
// gives back a large block's pages while it holds the process's memory map,
// and any thread that maps memory meanwhile waits, as the window's thread
// does when the C library grows its heap: 255 MB of names took 14 ms. So a
// large block's pages go back a few megabytes at a time first.
void freeBlock(void* block, std::size_t bytes);
