/*
 * A precise timer ticks every 5 ms on this object's thread, and each tick widens the longest gap
 * seen, so a thread kept busy shows as one long gap.
 */
#include "bench/repaint_watch.h"

#include "bench/bench_tools.h"

#include <QTimerEvent>

#include <algorithm>

namespace {

constexpr int tickMs = 5;

} // namespace

RepaintWatch::RepaintWatch()
{
    clock.start();
    ticks.start(tickMs, Qt::PreciseTimer, this);
}

double RepaintWatch::longestGapSeconds() const
{
    return std::max(longestGap, secondsSince(clock) - lastTick);
}

void RepaintWatch::timerEvent(QTimerEvent* event)
{
    // Other timers of this object are ignored.
    if (event->timerId() != ticks.timerId())
        return;
    const double now = secondsSince(clock);
    longestGap = std::max(longestGap, now - lastTick);
    lastTick = now;
}
