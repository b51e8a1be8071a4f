#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// Work that touches the file system runs on threads of its own, never on the
// window's thread: a folder on a network mount may answer in seconds, or never
// (a hard mount whose server is gone), and a thread blocked in the kernel
// cannot be stopped. So each piece of work gets a thread that is never joined:
// whoever waits for it may stop waiting, and what the work returns later is
// dropped. The work must own everything it uses (copies, or shared snapshots
// that nothing changes), never a widget or a list that a widget changes.
namespace offThread {

class Job {
public:
    bool isDone() const;
    struct State;

private:
    friend Job start(std::function<void()> work);
    friend void whenDone(const Job& job, std::function<void()> action);
    std::shared_ptr<State> state;
};

// Starts work on a thread of its own. Once it is done, the window's thread
// wakes (an event arrives), so a loop that waits for it sees it at once.
Job start(std::function<void()> work);

// Lets go of value on a thread of its own: giving the memory of a list of a
// million names back to the system takes tens of milliseconds, which the
// window's thread need not wait for. What the work captured goes with its
// thread.
template <typename Value> void letGo(Value value)
{
    start([held = std::move(value)] {});
}

// Runs action on the window's thread once the job is done.
void whenDone(const Job& job, std::function<void()> action);

// Runs work on a thread of its own and hands its result to onDone on the
// window's thread, unless receiver is gone by then.
template <typename Result>
void inBackground(QObject* receiver, std::function<Result()> work,
                  std::function<void(Result)> onDone)
{
    auto result = std::make_shared<std::optional<Result>>();
    const Job job = start([work = std::move(work), result] { *result = work(); });
    whenDone(job, [guard = QPointer<QObject>(receiver), onDone = std::move(onDone), result] {
        if (guard)
            onDone(std::move(**result));
    });
}

// Work started and not finished yet, whether anyone still waits for it or not.
int unfinished();

// Wakes the window's thread, from any thread; it then asks every poller.
void wake();
// Asks poller on the window's thread each time it wakes, until it answers true.
void pollWhenAwake(std::function<bool()> poller);

namespace detail {

// What a stream's producer has handed over and the window's thread has not
// taken yet, and whether the producer has returned.
template <typename Item> struct StreamChannel {
    std::mutex lock;
    std::vector<Item> items;
    std::atomic<bool> ended = false;

    // On the producer's thread; the first item of a batch wakes the window's thread.
    void hand(Item item)
    {
        bool first = false;
        {
            const std::lock_guard held(lock);
            first = items.empty();
            items.push_back(std::move(item));
        }
        if (first)
            wake();
    }

    std::vector<Item> take()
    {
        std::vector<Item> taken;
        const std::lock_guard held(lock);
        taken.swap(items);
        return taken;
    }
};

} // namespace detail

// Runs produce on a thread of its own; each item it hands over reaches onItems
// on the window's thread, in order and in batches, as soon as it can, and
// onEnd runs once produce has returned, unless receiver is gone by then.
// Setting the returned flag asks produce to stop (it sees it as stopped) and
// drops what it hands over after that; onEnd still runs when it returns.
template <typename Item>
std::shared_ptr<std::atomic<bool>>
stream(QObject* receiver,
       std::function<void(const std::function<void(Item)>& hand, const std::atomic<bool>& stopped)>
           produce,
       std::function<void(std::vector<Item>)> onItems, std::function<void()> onEnd)
{
    auto channel = std::make_shared<detail::StreamChannel<Item>>();
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    start([produce = std::move(produce), channel, stopped] {
        produce([&](Item item) { channel->hand(std::move(item)); }, *stopped);
        channel->ended.store(true, std::memory_order_release);
        wake();
    });
    pollWhenAwake([guard = QPointer<QObject>(receiver), channel, stopped,
                   onItems = std::move(onItems), onEnd = std::move(onEnd)] {
        const bool ended = channel->ended.load(std::memory_order_acquire);
        std::vector<Item> items = channel->take();
        if (!guard)
            return ended;
        if (!items.empty() && !stopped->load())
            onItems(std::move(items));
        if (ended && guard)
            onEnd();
        return ended;
    });
    return stopped;
}

} // namespace offThread
