#pragma once

#include <QByteArrayList>

// Makes the named system calls of this process fail with error from now on,
// as a file system or a disk that refuses them would (a FAT file system
// refuses fchmod, a failing disk fsync). Names: "fchmod", "fchown", "fsync",
// "rename", "ftruncate", "pwrite", "fsetxattr", "fremovexattr",
// "copy_file_range", "ioctl". For a child process (see runInChild): it cannot
// be undone. False where the system offers no such filter.
bool refuseSystemCalls(const QByteArrayList& names, int error);

// How many descriptors this process has open.
int openDescriptorCount();
