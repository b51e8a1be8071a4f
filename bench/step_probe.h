#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <atomic>
#include <thread>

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
    // that a step under way now is counted whole; then the longest wait seen.
    double longestStepSeconds();
    // Of the longest time between two answers, the time the window's thread
    // ran on a core: what is left of a step is time it waited for one (on a
    // loaded machine, behind other processes).
    double longestStepOnCoreSeconds() const;
    // Pages the window's thread had to wait for the disk for (major page
    // faults) since the probe was made: the program's and its libraries'
    // own pages after the system's caches were dropped, for one.
    long pagesReadFromDisk() const;

private:
    void post();
    void answer();

    QObject receiver;
    QElapsedTimer clock;
    std::atomic<qint64> postedAt{-1}; // nanoseconds on clock; -1 while none waits
    std::atomic<qint64> longestWait{0};
    qint64 lastAnswerCpu = -1; // the window's thread's own CPU time, nanoseconds
    qint64 longestOnCore = 0;
    std::atomic<int> answered{0};
    std::atomic<bool> stopping{false};
    long majorFaultsAtStart = 0;
    std::thread poster;
};
