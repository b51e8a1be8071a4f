#pragma once

#define FUSE_USE_VERSION 312
#include "tests/support/fuse/test_fs_settings.h"

#include <fuse.h>

// The file system's requests, acting as settings asks; settings must outlive
// the file system.
fuse_operations testFsOperations(const TestFsSettings& settings);
