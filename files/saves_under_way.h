#pragma once

#include <chrono>

// The saves running in this process, counted so that a program ended by a
// signal can give them a moment to finish before it goes: one object for as
// long as a save writes.
class SaveUnderWay {
public:
    SaveUnderWay();
    ~SaveUnderWay();
    SaveUnderWay(const SaveUnderWay&) = delete;
    SaveUnderWay& operator=(const SaveUnderWay&) = delete;
    SaveUnderWay(SaveUnderWay&&) = delete;
    SaveUnderWay& operator=(SaveUnderWay&&) = delete;
};

// Waits until no save runs, or until deadline; true when none runs.
bool waitUntilNoSaveRuns(std::chrono::steady_clock::time_point deadline);
