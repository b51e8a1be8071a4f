#pragma once

// What the program does once its last window has closed and its event loop
// has returned exitCode:
// - Saves under way (files/saves_under_way.h), also those the user stopped
//   waiting for, are waited for, with a note that names the files being
//   saved. The user may leave it (End Now, Esc, closing it), which ends the
//   program at once, unless a save writes its file in place: such a save is
//   never cut (the file would hold new bytes followed by old ones, and its
//   copy of the earlier content could be cut too), so the note then stays
//   until it is written. A save that replaces its file and is cut leaves it
//   as it was.
// - Reads left on folders that never answer are not waited for: the program
//   ends without joining their threads.
// Returns the status for main to return, where it does not end the process
// itself.
int endProgram(int exitCode);
