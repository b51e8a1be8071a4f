#pragma once

#include <string>

// Starts a process of its own that detaches the mount at mountPoint as soon as
// this process has ended, however it ended (killed by a test, by a timeout, or
// with its parent), so that no dead mount is left behind. Call it before any
// thread starts.
void detachWhenThisProcessEnds(const std::string& mountPoint);
