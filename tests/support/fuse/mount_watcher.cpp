#include "tests/support/fuse/mount_watcher.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// Why not libfuse's auto_unmount: its fusermount3 unmounts only when the
// mount answers ENOTCONN once the daemon is gone, but the kernel may still be
// taking the connection down then (ECONNABORTED), and about one killed daemon
// in ten left its mount behind.
void detachWhenThisProcessEnds(const std::string& mountPoint)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    if (::fork() != 0) {
        ::close(ends[0]); // the write end stays open as long as this process lives
        return;
    }
    ::setsid(); // outlives a kill of the daemon's process group
    ::dup2(ends[0], STDIN_FILENO);
    ::close_range(STDERR_FILENO + 1, ~0U, 0); // holds nothing of the test's open
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
    }
    if (::geteuid() == 0)
        ::_exit(::umount2(mountPoint.c_str(), MNT_DETACH) == 0 ? 0 : 1);
    ::execlp("fusermount3", "fusermount3", "-u", "-q", "-z", mountPoint.c_str(), nullptr);
    ::_exit(1);
}
