#include "window_runtime/off_thread.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <fcntl.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace offThread {

struct Job::State {
    std::function<void()> work;
    std::atomic<bool> done = false;
};

namespace {

std::atomic<int> running = 0;

int newWakeDescriptor()
{
    return ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

// A child process made by fork gets a counter of its own under the same
// number: sharing one, each process would take the other's wake-ups.
void renewWakeDescriptorInChild();

// Written by a worker when its work is done; read by the window's thread.
// Never closed: a worker abandoned long ago may still write to it.
int wakeDescriptor()
{
    static const int descriptor = [] {
        ::pthread_atfork(nullptr, nullptr, renewWakeDescriptorInChild);
        return newWakeDescriptor();
    }();
    return descriptor;
}

void renewWakeDescriptorInChild()
{
    const int fresh = newWakeDescriptor();
    ::dup3(fresh, wakeDescriptor(), O_CLOEXEC);
    ::close(fresh);
}

std::vector<std::function<bool()>> pollers; // the window's thread's only

void pollAll()
{
    eventfd_t count = 0;
    ::eventfd_read(wakeDescriptor(), &count);
    // A poller may add pollers, or start a wait that polls again.
    std::vector<std::function<bool()>> asked = std::move(pollers);
    pollers.clear();
    std::vector<std::function<bool()>> left;
    for (std::function<bool()>& poller : asked) {
        if (!poller())
            left.push_back(std::move(poller));
    }
    pollers.insert(pollers.begin(), std::make_move_iterator(left.begin()),
                   std::make_move_iterator(left.end()));
}

void listenForDoneWork()
{
    static QSocketNotifier* notifier = [] {
        auto* created = new QSocketNotifier(wakeDescriptor(), QSocketNotifier::Read, qApp);
        QObject::connect(created, &QSocketNotifier::activated, created, pollAll);
        return created;
    }();
    Q_UNUSED(notifier);
}

} // namespace

bool Job::isDone() const
{
    return state && state->done.load(std::memory_order_acquire);
}

Job start(std::function<void()> work)
{
    listenForDoneWork();
    Job job;
    job.state = std::make_shared<Job::State>();
    job.state->work = std::move(work);
    running.fetch_add(1);
    const auto run = [state = job.state] {
        state->work();
        state->work = nullptr; // what it captured goes with the thread
        state->done.store(true, std::memory_order_release);
        running.fetch_sub(1);
        wake();
    };
    try {
        std::thread(run).detach();
    } catch (const std::system_error&) {
        // No thread can be made (thousands blocked on a dead mount): the work
        // runs here rather than not at all.
        run();
    }
    return job;
}

void whenDone(const Job& job, std::function<void()> action)
{
    pollWhenAwake([job, action = std::move(action)] {
        if (!job.isDone())
            return false;
        action();
        return true;
    });
}

void wake()
{
    ::eventfd_write(wakeDescriptor(), 1);
}

void pollWhenAwake(std::function<bool()> poller)
{
    listenForDoneWork();
    pollers.push_back(std::move(poller));
    wake(); // what is there already is handed over on the next turn
}

int unfinished()
{
    return running.load();
}

} // namespace offThread
