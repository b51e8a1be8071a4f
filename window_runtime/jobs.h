#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <typeinfo>
#include <vector>

// Work that touches the file system runs as a job: on a thread of its own,
// never on the window's thread, its answer handed back to the window's thread.
// A folder on a network mount may answer in seconds or never, and a thread
// blocked in the kernel cannot be stopped, so a job's thread is never joined.
// Each job ends in one of these ways:
// - it answers, and whoever still waits for it takes its answer;
// - it is left (Esc): it runs on unobserved and its answer is dropped;
// - no thread can be made for it: it fails at once (started() is false), and
//   never runs on the window's thread;
// - a keyed job (the read of one folder) that is still under way is joined by
//   the next wait for the same key instead of starting another thread, so the
//   threads are bounded by the folders that do not answer, not by clicks.
// The work must own everything it uses (copies, or shared snapshots that
// nothing changes), never a widget or a list that a widget changes.
namespace jobs {

// How far a job has come; shared by the job's thread and the window's thread.
struct State {
    std::atomic<bool> done = false;
    bool started = false; // false: no thread could be made, and the work never runs
};

class Job {
public:
    Job() = default;
    explicit Job(std::shared_ptr<State> state)
        : state(std::move(state))
    {}
    bool started() const { return state && state->started; }
    bool isDone() const { return state && state->done.load(std::memory_order_acquire); }

private:
    std::shared_ptr<State> state;
};

// Starts work on a thread of its own, with state (a fresh one when none is
// given). The thread, and any it starts, never takes a core from the
// window's thread by waking (a batch thread). Once it is done, the window's
// thread wakes, so a loop that waits for it sees it at once. Called on the
// window's thread.
Job start(std::function<void()> work, std::shared_ptr<State> state = {});

// Work started and not finished yet, whether anyone still waits for it or not.
int unfinished();

// Lets go of value on a thread of its own: giving the memory of a list of a
// million names back to the system takes tens of milliseconds, which the
// window's thread need not wait for. What the work captured goes with its
// thread; where no thread can be made, value goes here.
template <typename Value> void letGo(Value value)
{
    start([held = std::move(value)] {});
}

// Runs action on the window's thread, from any thread, on a later turn of its
// event loop; dropped when the application is gone.
void toWindowThread(std::function<void()> action);

// A keyed job: its answer is written before done is set.
template <typename Result> struct Keyed : State {
    std::atomic<qsizetype> progress = 0; // the work's own count, such as names read
    std::optional<Result> result;
};

namespace detail {

// The job of key still under way, if it is one of resultType.
std::shared_ptr<State> underWay(const QString& key, const std::type_info& resultType);
void remember(const QString& key, const std::type_info& resultType,
              const std::shared_ptr<State>& state);

} // namespace detail

// Joins the job of key that is still under way, whether anyone still waits
// for it or not, or starts work as a new one under key. Called on the
// window's thread.
template <typename Result>
std::shared_ptr<Keyed<Result>>
joinOrStart(const QString& key, std::function<Result(std::atomic<qsizetype>& progress)> work)
{
    if (std::shared_ptr<State> found = detail::underWay(key, typeid(Result)))
        return std::static_pointer_cast<Keyed<Result>>(found);
    auto keyed = std::make_shared<Keyed<Result>>();
    // The thread holds the state; the list of keys only remembers it.
    start([keyed, work = std::move(work)] { keyed->result = work(keyed->progress); }, keyed);
    if (keyed->started)
        detail::remember(key, typeid(Result), keyed);
    return keyed;
}

namespace detail {

// What a stream's producer has handed over and the window's thread has not
// taken yet.
template <typename Item> struct StreamChannel {
    std::mutex lock;
    std::vector<Item> items;

    // On the producer's thread; true for the first item of a batch.
    bool hand(Item item)
    {
        const std::lock_guard held(lock);
        items.push_back(std::move(item));
        return items.size() == 1;
    }

    std::vector<Item> take()
    {
        std::vector<Item> taken;
        const std::lock_guard held(lock);
        taken.swap(items);
        return taken;
    }
};

// Where a stream's items go: a child of its receiver, gone with it. Its
// callbacks live and end on the window's thread only, never the producer's.
template <typename Item> class StreamTarget : public QObject {
public:
    StreamTarget(QObject* receiver, std::function<void(std::vector<Item>)> onItems,
                 std::function<void()> onEnd, std::shared_ptr<std::atomic<bool>> stopped)
        : QObject(receiver)
        , onItems(std::move(onItems))
        , onEnd(std::move(onEnd))
        , stopped(std::move(stopped))
    {}

    void deliver(StreamChannel<Item>& channel)
    {
        std::vector<Item> items = channel.take();
        if (!items.empty() && !stopped->load())
            onItems(std::move(items));
    }

    void end(StreamChannel<Item>& channel)
    {
        deliver(channel);
        // Taken out first: onEnd may end the receiver, and this with it.
        const std::function<void()> ended = std::move(onEnd);
        deleteLater();
        ended();
    }

private:
    std::function<void(std::vector<Item>)> onItems;
    std::function<void()> onEnd;
    std::shared_ptr<std::atomic<bool>> stopped;
};

} // namespace detail

// Runs produce as a job; each item it hands over reaches onItems on the
// window's thread, in order and in batches, and onEnd runs once produce has
// returned (on a later turn, also when no thread could be made), unless
// receiver is gone by then. Setting the returned flag asks produce to stop
// (it sees it as stopped) and drops what it hands over after that.
template <typename Item>
std::shared_ptr<std::atomic<bool>>
stream(QObject* receiver,
       std::function<void(const std::function<void(Item)>& hand, const std::atomic<bool>& stopped)>
           produce,
       std::function<void(std::vector<Item>)> onItems, std::function<void()> onEnd)
{
    auto channel = std::make_shared<detail::StreamChannel<Item>>();
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    // Made here, on the window's thread; the producer only copies it.
    const QPointer<detail::StreamTarget<Item>> target =
        new detail::StreamTarget<Item>(receiver, std::move(onItems), std::move(onEnd), stopped);
    const auto end = [target, channel] {
        if (target)
            target->end(*channel);
    };
    const Job job = start([produce = std::move(produce), channel, stopped, target, end] {
        produce(
            [&](Item item) {
                if (channel->hand(std::move(item)))
                    toWindowThread([target, channel] {
                        if (target)
                            target->deliver(*channel);
                    });
            },
            *stopped);
        toWindowThread(end);
    });
    if (!job.started())
        toWindowThread(end);
    return stopped;
}

} // namespace jobs
