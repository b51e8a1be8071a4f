#include "app/signal_ending.h"

#include "files/file_failure.h"
#include "files/file_io.h"
#include "files/installed_data.h"
#include "files/name_codec.h"
#include "files/recovery_files.h"
#include "files/saves_under_way.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <memory>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto windowThreadAnswersWithin = std::chrono::seconds(1);
constexpr auto savesFinishWithin = std::chrono::seconds(3);
constexpr std::array endingSignals{SIGTERM, SIGHUP, SIGINT};
constexpr unsigned char stopWaiting = 0; // not a signal: the object goes

// The pipe the handler writes to: its reading end, then its writing end.
int signalPipe[2] = {-1, -1};
std::atomic<int> signalsReceived = 0;
static_assert(std::atomic<int>::is_always_lock_free, "used in a signal handler");

extern "C" void noteSignal(int signal)
{
    if (signalsReceived.fetch_add(1) > 0)
        ::_exit(128 + signal);
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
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

// Straight to the descriptor: stdio's lock may be held by a thread that
// will never let it go.
void tell(QByteArrayView text)
{
    qint64 written = 0;
    writeFully(STDERR_FILENO, text, -1, written); // nowhere left to say that it failed
}

// Where no recovery file could be made, the edits are not lost either.
void tellEdits(const EditsToKeep& edits, const QString& why)
{
    tell("Zembrik Transfer: the unsaved help text for \"" + encodeBytes(edits.path) +
         "\" could not be kept in a file beside it (" + why.toUtf8() +
         "). Here it is, between the two lines of dashes:\n-----\n" + edits.content + "-----\n");
}

// Writes the recovery file on a worker of its own, so that a folder that does
// not answer holds the worker, not the ending.
void keepEdits(const EditsToKeep& edits, Clock::time_point deadline)
{
    auto written = std::make_shared<std::promise<FileResult<QString>>>();
    std::future<FileResult<QString>> result = written->get_future();
    std::thread([edits, written] {
        if (edits.makeFolder)
            makeFoldersFor(edits.path); // where it cannot be made, the write says why
        written->set_value(writeRecoveryFile(edits.path, edits.content));
    }).detach();
    if (result.wait_until(deadline) != std::future_status::ready)
        return tellEdits(edits, QStringLiteral("its folder did not answer"));
    const FileResult<QString> kept = result.get();
    if (!kept.ok())
        return tellEdits(edits, failureReason(kept.failure()));
    tell("Zembrik Transfer: the unsaved help text is kept in \"" + encodeBytes(kept.value()) +
         "\".\n");
}

// A copy of edits that shares no data with them. The window's thread hands
// its edits to the ending thread this way: a string the two threads shared
// would be freed by whichever dropped it last, and on the window's thread
// that may be inside Qt (a widget's own copy), whose atomic count a race
// checker cannot see (Qt is not built for one); it would take that free for
// a race with the ending thread's drop.
EditsToKeep ownCopy(const EditsToKeep& edits)
{
    return {QString(edits.path.constData(), edits.path.size()),
            QByteArray(edits.content.constData(), edits.content.size()), edits.makeFolder};
}

} // namespace

SignalEnding::SignalEnding(EditsSource takeEdits, Ending end)
    : takeEdits(std::move(takeEdits))
    , end(end ? std::move(end) : [](int signal) { ::_exit(128 + signal); })
{
    if (::pipe2(signalPipe, O_CLOEXEC) != 0 ||
        ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK) != 0) // the handler never waits
        qFatal("No pipe for the signals that end the program: %s", std::strerror(errno));
    askWindow = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (askWindow < 0)
        qFatal("No descriptor to wake the window's thread: %s", std::strerror(errno));
    auto* asked = new QSocketNotifier(askWindow, QSocketNotifier::Read, this);
    connect(asked, &QSocketNotifier::activated, this, [this] {
        eventfd_t count = 0;
        ::eventfd_read(askWindow, &count);
        answerEdits();
    });
    signalsReceived = 0;
    ending = std::thread([this] { waitForSignal(); });
    setHandlers(noteSignal);
}

SignalEnding::~SignalEnding()
{
    setHandlers(SIG_DFL);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &stopWaiting, 1);
    ending.join();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
    ::close(askWindow);
}

void SignalEnding::waitForSignal()
{
    unsigned char byte = stopWaiting;
    ssize_t got = 0;
    do
        got = ::read(signalPipe[0], &byte, 1);
    while (got < 0 && errno == EINTR);
    if (got == 1 && byte != stopWaiting)
        endAfter(byte);
}

void SignalEnding::endAfter(int signal)
{
    const Clock::time_point savesDeadline = Clock::now() + savesFinishWithin;
    if (const std::optional<EditsToKeep> edits = editsFromWindowThread())
        keepEdits(*edits, savesDeadline);
    if (!waitUntilNoSaveRuns(savesDeadline))
        tell("Zembrik Transfer: a save had not finished 3 s after the signal and was cut short. "
             "A file being replaced is as it was before; one being written in place has a copy "
             "of its earlier content beside it (.<name>.earlier-XXXXXX).\n");
    end(signal);
}

std::optional<EditsToKeep> SignalEnding::editsFromWindowThread()
{
    auto handed = std::make_shared<std::promise<std::optional<EditsToKeep>>>();
    std::future<std::optional<EditsToKeep>> edits = handed->get_future();
    {
        const std::lock_guard held(questionLock);
        question = handed;
    }
    // Not a queued call: Qt would hand its event over under a lock of its own
    // that a race checker cannot see (Qt is not built for one), and the
    // window's thread's event filters read every event. The wake-up carries
    // nothing; the question goes through questionLock.
    ::eventfd_write(askWindow, 1);
    if (edits.wait_for(windowThreadAnswersWithin) == std::future_status::ready)
        return edits.get();
    tell("Zembrik Transfer: the window did not answer; help edits not saved, if any, could not "
         "be kept.\n");
    return std::nullopt;
}

void SignalEnding::answerEdits()
{
    std::shared_ptr<std::promise<std::optional<EditsToKeep>>> asked;
    {
        const std::lock_guard held(questionLock);
        asked = std::move(question);
    }
    if (!asked)
        return;
    std::optional<EditsToKeep> edits = takeEdits();
    if (edits)
        edits = ownCopy(*edits);
    asked->set_value(std::move(edits));
}
