#pragma once

#include <cstddef>

// How the program's large blocks of memory come from the system and go back.

// Sets up the C library's allocator, once at start-up, before any thread:
// - Large lists come straight from the system and go back to it when
//   released, so that a list of a million names, once cleared, costs nothing,
//   and a run of large transfers does not leave the process larger each time.
//   Without it the C library raises its threshold for that after the first
//   large release and keeps later blocks in its heap.
// - All threads share one arena. By default each thread that runs beside
//   another takes an arena of its own, and as every job is a thread of its
//   own, a run of clicks spread what they freed over a dozen arenas, each
//   keeping some: 0.2-0.6 MB a click more at the peak. The program's threads
//   allocate little and seldom (names go in large blocks), so sharing costs
//   no measurable time.
void setUpTheAllocator();

// Gives the system back the pages of memory that is free, which the C library
// keeps otherwise: a read calls it once its batches and the sort's work are
// gone. Takes a fraction of a millisecond.
void giveBackFreedMemory();

// Frees a block that came from malloc or realloc, bytes long. The system
// gives back a large block's pages while it holds the process's memory map,
// and any thread that maps memory meanwhile waits, as the window's thread
// does when the C library grows its heap: 255 MB of names took 14 ms. So a
// large block's pages go back a few megabytes at a time first.
void freeBlock(void* block, std::size_t bytes);

// Gives the system back the whole pages within bytes from block, a few
// megabytes at a time (see freeBlock): they read as zeros afterwards, and the
// bytes of pages that lie only partly within keep their values.
void givePagesBack(void* block, std::size_t bytes);
