/*
 * Times the main window's start in child processes. measureStarts runs this same program with
 * --start, once untimed and then runs times in the local and in the mounted folder. Each child
 * runs startAndReport, which prints "painted" after its first paint and "shown" once the tree and
 * File1 show the start folder. timeStart reads those lines with untilLine against a clock started
 * just before the child. reportStart passes a figure only when no mounted start failed and the
 * mounted median stays within half a second of the local one.
 */
#include "bench/start_figures.h"

#include "bench/bench_tools.h"
#include "bench/bench_window.h"
#include "directory_tree/directory_tree.h"
#include "list_boxes/list_box.h"
#include "main_window/directory_transfer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>
#include <vector>

namespace {

constexpr int startTimeoutMs = 30000;
constexpr double startGoalSeconds = 0.5; // beyond the same start on a local disk

bool showsStartFolder(const DirectoryTransfer& window, int startFiles)
{
    // The folder counts as shown only when both hold: File1 lists exactly startFiles entries, and
    // the tree's current item is the directory the child was started in.
    const auto* tree = window.findChild<DirectoryTree*>("Dir1");
    const auto* model = static_cast<const DirectoryTreeModel*>(tree->model());
    return window.findChild<ListBox*>("File1")->listCount() == startFiles &&
           model->pathOf(tree->currentIndex()) == QDir::currentPath();
}

// Seconds from clock's start until the child printed line, or -1 when it
// printed something else or nothing in time.
double untilLine(QProcess& child, const QByteArray& line, const QElapsedTimer& clock)
{
    const QDeadlineTimer deadline(startTimeoutMs);
    // One deadline covers every wait for more output, so a child that prints a line in pieces
    // still gives up after startTimeoutMs in all.
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return -1;
    }
    // The time is taken as soon as a whole line is buffered; any other line, such as "not shown",
    // gives -1.
    const double seconds = secondsSince(clock);
    return child.readLine().trimmed() == line ? seconds : -1;
}

struct StartTimes {
    double painted = -1;
    double shown = -1;
};

StartTimes timeStart(const QString& self, const QString& folder, int startFiles)
{
    QProcess child;
    child.setWorkingDirectory(folder);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(self, {"--start", QString::number(startFiles)});
    StartTimes times;
    times.painted = untilLine(child, "painted", clock);
    // "shown" is awaited only after "painted" arrived; otherwise both times stay -1.
    if (times.painted >= 0)
        times.shown = untilLine(child, "shown", clock);
    // A child that has not ended by the timeout is killed and then waited for, so it never runs
    // past its measurement.
    if (!child.waitForFinished(startTimeoutMs)) {
        child.kill();
        child.waitForFinished(-1);
    }
    if (times.shown < 0)
        std::fprintf(stderr, "a start in %s did not show its folder\n", qPrintable(folder));
    return times;
}

void reportStart(const QString& what, const std::vector<double>& local,
                 const std::vector<double>& mounted)
{
    const Spread localSpread = spreadOf(local);
    const Spread mountedSpread = spreadOf(mounted);
    const bool failed = std::find(mounted.begin(), mounted.end(), -1.0) != mounted.end();
    reportFigure(what, secondsText(mountedSpread), "local " + secondsText(localSpread.median),
                 QString::asprintf("<= +%.3f s", startGoalSeconds),
                 !failed && mountedSpread.median <= localSpread.median + startGoalSeconds);
    // The signed difference of the medians, e.g. local 0.200 s and mounted 0.350 s print +0.150 s.
    reportDetail(QString::asprintf("%+.3f s", mountedSpread.median - localSpread.median));
}

} // namespace

int startAndReport(int startFiles)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    QuietDialogs dialogs;
    DirectoryTransfer window(dialogs, dialogs);
    window.show();
    // The loop blocks on events until the platform reports the window exposed; painting before
    // that would print "painted" too early.
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // repaint paints at once instead of scheduling a paint, so "painted" follows a finished paint.
    window.repaint();
    std::puts("painted");
    std::fflush(stdout);
    window.activate();
    QTimer wake;
    // The 5 ms timer wakes WaitForMoreEvents, so the folder check and the deadline are tested at
    // least that often even when no other event arrives.
    wake.start(5);
    const QDeadlineTimer deadline(startTimeoutMs);
    while (!showsStartFolder(window, startFiles) && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    window.repaint();
    // "not shown" after the deadline makes the parent's untilLine return -1.
    std::puts(showsStartFolder(window, startFiles) ? "shown" : "not shown");
    std::fflush(stdout);
    // A thread may wait on a folder that never answers: it is not waited for.
    std::_Exit(0);
}

void measureStarts(const QString& self, const QString& localFolder, const QString& mountedFolder,
                   int startFiles, int runs)
{
    timeStart(self, localFolder, startFiles); // untimed: loads the program into the cache
    std::vector<double> localPaint, mountedPaint, localShown, mountedShown;
    for (auto* samples : {&localPaint, &mountedPaint, &localShown, &mountedShown})
        samples->reserve(static_cast<size_t>(runs));
    // Local and mounted starts alternate within each run, so a drift in the machine over the runs
    // affects both series alike.
    for (int i = 0; i < runs; ++i) {
        const StartTimes local = timeStart(self, localFolder, startFiles);
        const StartTimes mounted = timeStart(self, mountedFolder, startFiles);
        localPaint.push_back(local.painted);
        localShown.push_back(local.shown);
        mountedPaint.push_back(mounted.painted);
        mountedShown.push_back(mounted.shown);
    }
    reportStart("first paint, beside a slow and a dead folder", localPaint, mountedPaint);
    reportStart("start folder shown, beside slow and dead ones", localShown, mountedShown);
}
