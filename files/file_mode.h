#pragma once

#include <QString>

#include <sys/types.h>

// The set-ID bits (set-user-ID, set-group-ID) a saved file was to keep and
// does not have, and why. The system clears them quietly where the process
// may not set them: writing to a file clears them for anyone without
// privileges, and only a member of the file's group may set set-group-ID.
struct LostModeBits {
    mode_t bits = 0;
    int error = 0;          // what setting the mode answered, or 0 where it was cleared quietly
    bool notOwner = false;  // the mode could not be set: the process does not own the file
    QString groupNotInIt{}; // the file's group, where the process is not a member of it
};

struct AppliedMode {
    int error = 0; // what setting the mode answered, or 0
    LostModeBits lost;
};

// Gives the open file the permission, set-ID and sticky bits of mode (unless
// it has them already), then reads back what it has.
AppliedMode applyMode(int file, mode_t mode);
