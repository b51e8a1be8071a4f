#pragma once

#include "bench/host_held_time.h"

#include <QElapsedTimer>
#include <QObject>

#include <atomic>
#include <thread>

// The longest step the window's thread took, and what it did meanwhile: ran
// on a core, waited for one (the machine's other threads had both), or
// neither (it slept, for a lock or a helper thread, or the machine's host
// took the core from under it).
struct StepFigure {
    // The program's: the wait, less the time the machine's host surely held a
    // core meanwhile, but never less than the window's thread ran on a core.
    double seconds = 0;
    double waitedSeconds = 0; // as the probe measured it
    double hostHeldSeconds = 0;
    double onCoreSeconds = 0;
    double waitingForCoreSeconds = 0;

    bool operator<(const StepFigure& other) const { return seconds < other.seconds; }
};

// An event-loop latency probe on the window's thread: a thread of its own
// posts an event to the window's thread whenever the last one was answered,
// at least every half millisecond, and notes how long each waited. The longest
// wait is the longest step the window's thread took without handling events:
// input and repaints wait as long. Made and read on the window's thread.
class StepProbe {
public:
    StepProbe();
    ~StepProbe();
    StepProbe(const StepProbe&) = delete;
    StepProbe& operator=(const StepProbe&) = delete;

    // Handles events until a probe posted after this call was answered, so
    // that a step under way now is counted whole; then the longest wait seen,
    // with what the window's thread did between the answers around it.
    StepFigure longestStep();
    // Pages the window's thread had to wait for the disk for (major page
    // faults) since the probe was made: the program's and its libraries'
    // own pages after the system's caches were dropped, for one.
    long pagesReadFromDisk() const;

private:
    void post();
    void answer();

    QObject receiver;
    QElapsedTimer clock;
    HostHeldTime hostHeld;
    HostHeldTime::Ticks hostHeldAtPost{}; // written before postedAt, read after it
    std::atomic<qint64> postedAt{-1};     // nanoseconds on clock; -1 while none waits
    int schedulerCounts = -1;             // the window's thread's, as the system keeps them
    qint64 lastOnCore = -1;               // nanoseconds, as of the last answer
    qint64 lastWaitingForCore = 0;
    StepFigure longest;
    std::atomic<int> answered{0};
    std::atomic<bool> stopping{false};
    long majorFaultsAtStart = 0;
    std::thread poster;
};
