/*
 * Keeps the window's thread turning events while work runs on a job thread. wait starts the job
 * and hands its done test to waitUntil, whose nested event loop is bracketed by
 * commands::beginWait and endWait, so active reports true meanwhile. The loop shows a busy pointer
 * after 100 ms and progress about every 50 ms. It ends once the work is done or the commands
 * report an Escape or a closing, and the message functions turn such endings into translated text.
 */
#include "window_runtime/busy_work.h"

#include "files/name_codec.h"
#include "window_runtime/commands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace busy {

namespace {

constexpr int busyCursorAfterMs = 100;
constexpr int progressEveryMs = 50;
// Wakes the wait loop for the busy pointer and progress even when no event comes.
constexpr int tickMs = 25;

// Sets the override cursor at most once and restores it only if it set it, on whichever path
// waitUntil returns.
class BusyPointer {
public:
    void showAfter(const QElapsedTimer& clock)
    {
        // Without windows (a program of plain logic), there is no pointer.
        if (!shown && clock.elapsed() >= busyCursorAfterMs &&
            qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(Qt::BusyCursor);
            shown = true;
        }
    }
    ~BusyPointer()
    {
        if (shown)
            QApplication::restoreOverrideCursor();
    }

private:
    bool shown = false;
};

QString noThreadMessage(const QString& what, const QString& path)
{
    return QCoreApplication::translate(
               "BusyWork", "%1 %2 was not read: the system could not start the work, most "
                           "likely because too many programs or reads are under way. Try "
                           "again later.")
        .arg(what, quotedName(path));
}

} // namespace

bool active()
{
    return commands::waiting();
}

Ending wait(std::function<void()> work, const std::function<void()>& onProgress, Leaving leaving)
{
    const jobs::Job job = jobs::start(std::move(work));
    // When no thread starts, the work never runs here and no wait begins.
    if (!job.started())
        return Ending::NoThread;
    return waitUntil([&job] { return job.isDone(); }, onProgress, leaving);
}

Ending waitUntil(const std::function<bool()>& isDone, const std::function<void()>& onProgress,
                 Leaving leaving)
{
    std::optional<commands::Interruption> interruption;
    // Only the first interruption counts; the flag tells the commands whether Escape or closing
    // may end this wait.
    commands::beginWait(
        [&](commands::Interruption how) {
            if (!interruption)
                interruption = how;
        },
        leaving == Leaving::EscapeOrClosing);
    QTimer tick;
    tick.start(tickMs);
    QElapsedTimer clock;
    clock.start();
    BusyPointer pointer;
    qint64 nextProgress = progressEveryMs;
    // At least one turn, so that what is due now (a paint, a timer) runs while
    // the work is under way rather than before it.
    bool firstTurn = true;
    do {
        // The first turn runs what is due without blocking; later turns sleep until an event, and
        // the 25 ms tick bounds each sleep.
        QCoreApplication::processEvents(firstTurn ? QEventLoop::AllEvents
                                                  : QEventLoop::WaitForMoreEvents);
        firstTurn = false;
        pointer.showAfter(clock);
        if (onProgress && clock.elapsed() >= nextProgress) {
            onProgress();
            // Counted from after the callback: progress at 60 ms that takes 30 ms is next due at
            // 140 ms.
            nextProgress = clock.elapsed() + progressEveryMs;
        }
    } while (!isDone() && !interruption);
    // Shown now, so that the steps that follow start from a fresh paint.
    if (onProgress && nextProgress > progressEveryMs && !interruption)
        onProgress();
    // Reached on every ending, answered or interrupted.
    commands::endWait();
    if (!interruption)
        return Ending::Answered;
    return *interruption == commands::Interruption::Escape ? Ending::Escape : Ending::Closing;
}

QString notAnsweredMessage(const QString& what, const QString& path)
{
    return QCoreApplication::translate(
               "BusyWork", "%1 %2 did not answer, and the program stopped waiting for it.")
        .arg(what, quotedName(path));
}

QString unansweredMessage(Ending ending, const QString& what, const QString& path)
{
    if (ending == Ending::Escape)
        return notAnsweredMessage(what, path);
    if (ending == Ending::NoThread)
        return noThreadMessage(what, path);
    // Answered and Closing get no message.
    return {};
}

QString noThreadSaveMessage(const QString& what, const QString& path)
{
    return QCoreApplication::translate(
               "BusyWork", "%1 was not saved to %2: the system could not start the work, most "
                           "likely because too many programs or reads are under way. Nothing "
                           "was written. Try again later.")
        .arg(what, quotedName(path));
}

QString unfinishedSaveMessage(const QString& what, const QString& path)
{
    return QCoreApplication::translate(
               "BusyWork",
               "%1 was not saved to %2: its folder did not answer, and the program "
               "stopped waiting. The file there is either as it was before or completely "
               "saved, never partly.")
        .arg(what, quotedName(path));
}

} // namespace busy
