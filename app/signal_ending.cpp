#include "app/signal_ending.h"

#include "help/zembrik_help_edit.h"
#include "window_runtime/busy_work.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array endingSignals{SIGTERM, SIGHUP, SIGINT};

// The pipe the handler writes to: its reading end, then its writing end.
int signalPipe[2] = {-1, -1};

extern "C" void noteSignal(int signal)
{
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // Nothing else is safe in a handler; a full pipe already holds a signal.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void setHandlers(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : endingSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

SignalEnding::SignalEnding(ZembrikHelpEdit& editor, std::function<void()> end)
    : editor(editor)
    , end(end ? std::move(end) : [] { QCoreApplication::quit(); })
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        qFatal("No pipe for the signals that end the program: %s", std::strerror(errno));
    notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SignalEnding::readSignal);
    setHandlers(noteSignal);
}

SignalEnding::~SignalEnding()
{
    setHandlers(SIG_DFL);
    delete notifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void SignalEnding::readSignal()
{
    unsigned char drained[16];
    while (::read(signalPipe[0], drained, sizeof drained) > 0) {
    }
    if (ending)
        return;
    ending = true;
    // A save under way finishes first, and what waits for it runs before.
    busy::whenIdle([this] { endKeepingEdits(); });
}

void SignalEnding::endKeepingEdits()
{
    editor.keepUnsavedEdits();
    end();
}
