#include "bench/step_probe.h"

#include <QCoreApplication>

#include <chrono>

namespace {

constexpr auto probePeriod = std::chrono::microseconds(500);

} // namespace

StepProbe::StepProbe()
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

void StepProbe::answer()
{
    const qint64 waited = clock.nsecsElapsed() - postedAt.load();
    if (waited > longestWait.load())
        longestWait = waited;
    postedAt = -1;
    ++answered;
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
