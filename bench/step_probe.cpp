#include "bench/step_probe.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr auto probePeriod = std::chrono::microseconds(500);

long majorFaultsOfThisThread()
{
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_majflt;
}

} // namespace

StepProbe::StepProbe()
    : schedulerCounts(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC))
    , majorFaultsAtStart(majorFaultsOfThisThread())
{
    clock.start();
    poster = std::thread([this] {
        while (!stopping.load()) {
            if (postedAt.load() < 0)
                post();
            std::this_thread::sleep_for(probePeriod);
        }
    });
}

StepProbe::~StepProbe()
{
    stopping = true;
    poster.join();
    if (schedulerCounts >= 0)
        ::close(schedulerCounts);
}

void StepProbe::post()
{
    hostHeldAtPost = hostHeld.now();
    postedAt = clock.nsecsElapsed();
    QMetaObject::invokeMethod(
        &receiver, [this] { answer(); }, Qt::QueuedConnection);
}

namespace {

// The time a thread has run on a core and the time it has waited for one, in
// nanoseconds, from its scheduler counts; none where the system keeps none.
struct SchedulerTimes {
    qint64 onCore = -1;
    qint64 waitingForCore = 0;
};

SchedulerTimes readSchedulerTimes(int counts)
{
    char text[96] = {};
    SchedulerTimes times;
    if (counts < 0 || ::pread(counts, text, sizeof text - 1, 0) <= 0)
        return times;
    char* end = nullptr;
    times.onCore = std::strtoll(text, &end, 10);
    times.waitingForCore = std::strtoll(end, nullptr, 10);
    return times;
}

double seconds(qint64 nanoseconds)
{
    return static_cast<double>(nanoseconds) / 1e9;
}

} // namespace

void StepProbe::answer()
{
    const qint64 waited = clock.nsecsElapsed() - postedAt.load();
    const SchedulerTimes now = readSchedulerTimes(schedulerCounts);
    // Only a wait longer than the longest step yet can make a longer one: the
    // host's counts are read for those alone.
    if (seconds(waited) > longest.seconds) {
        StepFigure step;
        step.waitedSeconds = seconds(waited);
        if (lastOnCore >= 0 && now.onCore >= 0) {
            step.onCoreSeconds = seconds(now.onCore - lastOnCore);
            step.waitingForCoreSeconds = seconds(now.waitingForCore - lastWaitingForCore);
        }
        step.hostHeldSeconds = std::min(
            step.waitedSeconds, HostHeldTime::surelyHeldBetween(hostHeldAtPost, hostHeld.now()));
        step.seconds =
            std::min(step.waitedSeconds,
                     std::max(step.onCoreSeconds, step.waitedSeconds - step.hostHeldSeconds));
        longest = std::max(longest, step);
    }
    lastOnCore = now.onCore;
    lastWaitingForCore = now.waitingForCore;
    postedAt = -1;
    ++answered;
}

long StepProbe::pagesReadFromDisk() const
{
    return majorFaultsOfThisThread() - majorFaultsAtStart;
}

StepFigure StepProbe::longestStep()
{
    // The probe waiting now may have been posted before the step under way
    // began; the one after it was posted after.
    const int target = answered.load() + 2;
    while (answered.load() < target)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return longest;
}
