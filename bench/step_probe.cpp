#include "bench/step_probe.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sys/resource.h>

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
    : majorFaultsAtStart(majorFaultsOfThisThread())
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
}

void StepProbe::post()
{
    postedAt = clock.nsecsElapsed();
    QMetaObject::invokeMethod(
        &receiver, [this] { answer(); }, Qt::QueuedConnection);
}

namespace {

qint64 threadCpuNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64{now.tv_sec} * 1000000000 + now.tv_nsec;
}

} // namespace

void StepProbe::answer()
{
    const qint64 waited = clock.nsecsElapsed() - postedAt.load();
    if (waited > longestWait.load())
        longestWait = waited;
    const qint64 cpu = threadCpuNanoseconds();
    if (lastAnswerCpu >= 0)
        longestOnCore = std::max(longestOnCore, cpu - lastAnswerCpu);
    lastAnswerCpu = cpu;
    postedAt = -1;
    ++answered;
}

long StepProbe::pagesReadFromDisk() const
{
    return majorFaultsOfThisThread() - majorFaultsAtStart;
}

double StepProbe::longestStepOnCoreSeconds() const
{
    return static_cast<double>(longestOnCore) / 1e9;
}

double StepProbe::longestStepSeconds()
{
    // The probe waiting now may have been posted before the step under way
    // began; the one after it was posted after.
    const int target = answered.load() + 2;
    while (answered.load() < target)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return static_cast<double>(longestWait.load()) / 1e9;
}
