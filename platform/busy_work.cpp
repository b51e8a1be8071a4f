#include "platform/busy_work.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <deque>
#include <thread>

namespace busy {

namespace {

constexpr int busyCursorAfterMs = 100;
constexpr int progressEveryMs = 50;
constexpr int tickMs = 25;

bool workUnderWay = false;
std::deque<std::function<void()>> waiting;

void runWaitingActions();

void scheduleNextWaitingAction()
{
    if (!waiting.empty())
        QTimer::singleShot(0, qApp, runWaitingActions);
}

// One action per turn of the event loop, as one handler at a time; an action
// that starts work of its own keeps the rest waiting until it is done.
void runWaitingActions()
{
    if (workUnderWay || waiting.empty())
        return;
    const std::function<void()> action = std::move(waiting.front());
    waiting.pop_front();
    action();
    scheduleNextWaitingAction();
}

} // namespace

bool active()
{
    return workUnderWay;
}

void whenIdle(std::function<void()> action)
{
    if (!workUnderWay && waiting.empty()) {
        action();
        return;
    }
    waiting.push_back(std::move(action));
}

void run(const std::function<void()>& work, const std::function<void()>& onProgress)
{
    if (workUnderWay) {
        work();
        return;
    }
    workUnderWay = true;
    std::atomic<bool> done = false;
    QEventLoop loop;
    std::thread worker([&] {
        work();
        done.store(true);
        // Wakes the loop below at once instead of at its next tick.
        QMetaObject::invokeMethod(
            &loop, [] {}, Qt::QueuedConnection);
    });
    QTimer tick;
    tick.start(tickMs);
    QElapsedTimer clock;
    clock.start();
    bool busyCursor = false;
    qint64 nextProgress = progressEveryMs;
    // At least one turn, so that what is due now (a paint, a timer) runs
    // while the work is under way rather than before it.
    do {
        loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        if (!busyCursor && clock.elapsed() >= busyCursorAfterMs && !done.load()) {
            QApplication::setOverrideCursor(Qt::BusyCursor);
            busyCursor = true;
        }
        if (onProgress && clock.elapsed() >= nextProgress) {
            onProgress();
            nextProgress = clock.elapsed() + progressEveryMs;
        }
    } while (!done.load());
    worker.join();
    // What fell due while the last events were handled (a paint, a timer)
    // runs before the steps that follow the work.
    loop.processEvents(QEventLoop::ExcludeUserInputEvents);
    // Shown now, so that the steps that follow the work start from a fresh paint.
    if (onProgress && nextProgress > progressEveryMs)
        onProgress();
    if (busyCursor)
        QApplication::restoreOverrideCursor();
    workUnderWay = false;
    scheduleNextWaitingAction();
}

} // namespace busy
