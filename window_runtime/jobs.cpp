#include "window_runtime/jobs.h"

#include <QCoreApplication>
#include <QHash>

#include <pthread.h>
#include <sched.h>
#include <system_error>
#include <thread>

namespace jobs {

namespace {

std::atomic<int> running = 0;

// What workers hand their calls to: it lives on the window's thread until the
// application ends. A worker abandoned long ago may still hand a call over
// after that, so it is reached only under the lock.
std::mutex receiverLock;
QObject* receiver = nullptr;

void forgetReceiver()
{
    const std::lock_guard held(receiverLock);
    delete receiver;
    receiver = nullptr;
}

void makeReceiver()
{
    const std::lock_guard held(receiverLock);
    if (receiver || !QCoreApplication::instance())
        return;
    receiver = new QObject;
    qAddPostRoutine(forgetReceiver);
}

struct KeyedState {
    std::weak_ptr<State> state;
    const std::type_info* resultType = nullptr;
};

QHash<QString, KeyedState>& keyedJobs() // the window's thread's only
{
    static QHash<QString, KeyedState> jobs;
    return jobs;
}

// A job's thread is a batch thread: it keeps its full share of the cores,
// but never takes one from the window's thread by waking. A cold read wakes
// every fraction of a millisecond, and each time cut short the step the
// window's thread was taking (painting, or waiting for Qt's own helper
// threads, which paint large areas in parts). Threads the job starts inherit
// it. Where it cannot be had, the job runs as before.
void giveWayToTheWindowThread()
{
    const sched_param none{};
    ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &none);
}

} // namespace

Job start(std::function<void()> work, std::shared_ptr<State> state)
{
    makeReceiver();
    if (!state)
        state = std::make_shared<State>();
    running.fetch_add(1);
    try {
        std::thread([state, work = std::move(work)]() mutable {
            giveWayToTheWindowThread();
            work();
            work = nullptr; // what it captured goes with the thread
            state->done.store(true, std::memory_order_release);
            toWindowThread([] {}); // wakes a wait
            // Last: once no job is unfinished, none holds a lock (this file's,
            // or Qt's for posting), which a process forked then would inherit.
            running.fetch_sub(1);
        }).detach();
        state->started = true;
    } catch (const std::system_error&) {
        // No thread can be made (many are blocked on a dead mount, or a limit
        // of processes is reached): the work fails, the window stays alive.
        running.fetch_sub(1);
    }
    return Job(state);
}

int unfinished()
{
    return running.load();
}

void toWindowThread(std::function<void()> action)
{
    const std::lock_guard held(receiverLock);
    if (!receiver)
        return;
    QMetaObject::invokeMethod(
        receiver,
        [action = std::move(action)] {
            // Taken once, so that all the poster did under it, the call's
            // own making included, is ordered before the call in the eyes of
            // a race checker, which cannot see the lock of Qt's event queue.
            {
                const std::lock_guard posted(receiverLock);
            }
            action();
        },
        Qt::QueuedConnection);
}

namespace detail {

std::shared_ptr<State> underWay(const QString& key, const std::type_info& resultType)
{
    const auto found = keyedJobs().constFind(key);
    if (found == keyedJobs().constEnd())
        return {};
    std::shared_ptr<State> state = found->state.lock();
    if (state && !state->done.load(std::memory_order_acquire) && *found->resultType == resultType)
        return state;
    keyedJobs().erase(found);
    return {};
}

void remember(const QString& key, const std::type_info& resultType,
              const std::shared_ptr<State>& state)
{
    // Jobs that are done are forgotten here, or when their key is looked up.
    keyedJobs().removeIf([](const auto& entry) {
        const std::shared_ptr<State> kept = entry.value().state.lock();
        return !kept || kept->done.load(std::memory_order_acquire);
    });
    keyedJobs().insert(key, {state, &resultType});
}

} // namespace detail

} // namespace jobs
