#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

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

} // namespace offThread
