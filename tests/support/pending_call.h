#pragma once

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <thread>

// A file-system call: it returns 0, or the errno it failed with.
using FileSystemCall = std::function<int()>;

// A file-system call on a thread of its own, for a call that may wait for good
// on a mount that never answers: the test watches whether and how it ended.
class PendingCall {
public:
    explicit PendingCall(FileSystemCall call)
        : state(std::make_shared<State>())
    {
        thread = std::thread([state = state, call = std::move(call)] {
            state->error = call();
            state->done = true;
        });
    }
    ~PendingCall()
    {
        // A call still blocked must not hang the test: its thread ends with the process.
        if (state->done)
            thread.join();
        else
            thread.detach();
    }
    PendingCall(const PendingCall&) = delete;
    PendingCall& operator=(const PendingCall&) = delete;

    bool finishesWithin(int milliseconds) const
    {
        const QDeadlineTimer deadline(milliseconds);
        while (!state->done && !deadline.hasExpired())
            QThread::msleep(5);
        return state->done;
    }
    int error() const { return state->error; }

private:
    struct State {
        std::atomic<bool> done = false;
        std::atomic<int> error = 0;
    };
    std::shared_ptr<State> state;
    std::thread thread;
};

// What call gives, run on its own thread: a test file system that fails to
// answer makes a test fail (ETIMEDOUT) instead of hanging it.
inline int answerOf(FileSystemCall call)
{
    const PendingCall pending(std::move(call));
    return pending.finishesWithin(5000) ? pending.error() : ETIMEDOUT;
}
