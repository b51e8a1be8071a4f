/*
 * Each ending signal becomes one byte, the signal's number, written to a non-blocking pipe. A
 * QSocketNotifier on the pipe's read end picks it up on the window's thread, runs cleanUp there
 * and ends the process. The destructor puts back the default handling before closing the pipe.
 */
#include "bench/end_on_signal.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};
int signalPipe[2] = {-1, -1};

// Only writes to the pipe: nothing else is safe in a signal handler.
void noteSignal(int signal)
{
    // Signal numbers fit in a byte: SIGTERM, 15, is written as 15 and ends the process with status
    // 143.
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

void handleSignals(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const int signal : endingSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

EndOnSignal::EndOnSignal(std::function<void()> cleanUp)
{
    // O_NONBLOCK makes a write to a full pipe fail instead of blocking inside the handler.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their usual effect
    notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [cleanUp = std::move(cleanUp)] {
        unsigned char signal = 0;
        if (::read(signalPipe[0], &signal, 1) != 1)
            return;
        cleanUp();
        // _Exit skips destructors and atexit handlers, so only cleanUp runs.
        std::_Exit(128 + signal);
    });
    handleSignals(noteSignal);
}

EndOnSignal::~EndOnSignal()
{
    if (!notifier)
        return;
    // Handlers go back to the default first, so no signal writes to a descriptor after it is
    // closed.
    handleSignals(SIG_DFL);
    notifier.reset();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}
