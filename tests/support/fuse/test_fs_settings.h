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

    // For a path as FUSE gives it: "/a/b", or null for a removed file.
    void holdIfDead(const char* path) const;  // never returns at or below a --never path
    bool listsSlowly(const char* path) const; // a --slow folder
    bool readsNever(const char* path) const;  // a --never-read file
    void delay() const;                       // waits the --delay
};

// Never returns: the request stays unanswered until the file system ends.
[[noreturn]] void holdForever();

extern const char* const testFsUsage;

// False, with a message on stderr, when the command line is not understood.
bool parseTestFsArguments(int argc, char* argv[], TestFsSettings& settings);
