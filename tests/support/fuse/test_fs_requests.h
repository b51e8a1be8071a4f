#pragma once

#define FUSE_USE_VERSION 312
#include "tests/support/fuse/test_fs_settings.h"

#include <fuse.h>
#include <string>
#include <sys/types.h>

// What the file system's requests share: the settings it runs with, set by
// testFsOperations(), and the way a system call's result is answered.
const TestFsSettings& testFsSettings();
// The path in the backing folder for a path as FUSE gives it.
std::string backingPath(const char* path);
// What a system call gives back, as FUSE wants it: a count, 0, or -errno.
int outcome(ssize_t result);

// Adds the extended attribute requests to table.
void addAttributeRequests(fuse_operations& table);
