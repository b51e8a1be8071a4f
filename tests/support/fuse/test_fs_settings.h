#pragma once

#include <string>
#include <vector>

// What zembrik_test_fs was asked to do, from its command line.
struct TestFsSettings {
    std::string backing; // absolute
    std::string mountPoint;
    std::vector<std::string> slow; // relative to the mount root, "" for the root itself
    std::vector<std::string> never;
    std::vector<std::string> neverRead;
    int delayMs = 3000;
    int refuseModes = 0; // the error chmod, chown and xattr changes fail with; 0: none
    std::vector<std::string> slowWrites;
    std::string holdWritesWhile; // relative to the backing folder; "" for none
    std::string record;          // the file the requests are noted in; "" for none

    // For a path as FUSE gives it ("/a/b", or null for a removed file): each
    // returns at once where the path is not named. holdIfDead waits at or
    // below a --never path and answers true when the caller gave up (see
    // holdUntilInterrupted).
    bool holdIfDead(const char* path) const;
    bool listsSlowly(const char* path) const; // a --slow folder
    bool readsNever(const char* path) const;  // a --never-read file
    void delay() const;                       // waits the --delay
    // Before a write to the file at path: waits the --delay where it is at or
    // below a --slow-writes path, and while the --hold-writes file exists.
    void holdWrite(const std::string& path) const;
    // Notes "request path" in the --record file.
    void note(const char* request, const std::string& path) const;
};

// The request stays unanswered until the file system ends, or until the
// kernel says its caller is being killed (FUSE_INTERRUPT): then it answers
// true, and the request is to fail with EINTR, as a hard NFS mount lets a
// killed process go. A caller only stopped waiting (it was not killed) waits
// on in the kernel.
bool holdUntilInterrupted();

extern const char* const testFsUsage;

// False, with a message on stderr, when the command line is not understood.
bool parseTestFsArguments(int argc, char* argv[], TestFsSettings& settings);
