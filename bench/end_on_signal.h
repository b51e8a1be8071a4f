#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>

// While it lives, SIGINT, SIGTERM and SIGHUP end the process through cleanUp,
// run on the window's thread the next time it handles events, instead of
// ending it on the spot: a benchmark stopped with Ctrl+C still ends its mount
// and removes its folders. Only one may live at a time.
class EndOnSignal {
public:
    explicit EndOnSignal(std::function<void()> cleanUp);
    ~EndOnSignal();
    EndOnSignal(const EndOnSignal&) = delete;
    EndOnSignal& operator=(const EndOnSignal&) = delete;

private:
    std::unique_ptr<QSocketNotifier> notifier;
};
