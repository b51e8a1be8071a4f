#include "platform/off_thread.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <system_error>
#include <thread>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace offThread {

struct Job::State {
    std::function<void()> work;
    std::atomic<bool> done = false;
};

namespace {

std::atomic<int> running = 0;

// Written by a worker when its work is done; read by the window's thread.
// Never closed: a worker abandoned long ago may still write to it.
int wakeDescriptor()
{
    static const int descriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return descriptor;
}

struct Delivery {
    std::shared_ptr<Job::State> state;
    std::function<void()> action;
};
std::vector<Delivery> deliveries; // the window's thread's only

void deliverDone()
{
    eventfd_t count = 0;
    ::eventfd_read(wakeDescriptor(), &count);
    std::vector<Delivery> due;
    std::erase_if(deliveries, [&](Delivery& delivery) {
        if (!delivery.state->done.load(std::memory_order_acquire))
            return false;
        due.push_back(std::move(delivery));
        return true;
    });
    for (Delivery& delivery : due)
        delivery.action();
}

void listenForDoneWork()
{
    static QSocketNotifier* notifier = [] {
        auto* created = new QSocketNotifier(wakeDescriptor(), QSocketNotifier::Read, qApp);
        QObject::connect(created, &QSocketNotifier::activated, created, deliverDone);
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
        ::eventfd_write(wakeDescriptor(), 1);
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
    deliveries.push_back({job.state, std::move(action)});
    if (job.isDone())
        ::eventfd_write(wakeDescriptor(), 1);
}

int unfinished()
{
    return running.load();
}

} // namespace offThread
