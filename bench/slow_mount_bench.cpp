// Measures how the program stays alive beside folders that answer slowly or
// never, on the tests' own FUSE file system (tests/support/fuse): the start-up
// beside them against the same start on a local disk, and for each kind of
// wait on them the longest time the window could not repaint and the time
// from Esc until the program takes input again. Offscreen, with painting.
//
// Usage: slow_mount_bench [runs]   (runs per figure, 3 unless given)
//
// It needs what the tests on slow mounts need (root, or fusermount3 set-user-ID
// root, and /dev/fuse). Its mount ends with it however it ends: Ctrl+C,
// SIGTERM and SIGHUP end the mount and remove the folders first, and should
// the process die otherwise, the file system's daemon is killed with it (it
// asks the kernel for that) and a watcher of the daemon's own detaches the
// mount.
#include "bench/bench_tools.h"
#include "bench/end_on_signal.h"
#include "bench/mount_waits.h"
#include "bench/start_figures.h"
#include "files/safe_writer.h"
#include "tests/support/fuse_mount.h"
#include "window_runtime/jobs.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int slowDelayMs = 1000; // each opening and each read of a slow folder
constexpr int escapeSlowAfterMs = 300;
constexpr int escapeDeadAfterMs = 1000;
constexpr double repaintGoalSeconds = 0.1;
constexpr double escapeGoalSeconds = 0.2;
const QStringList startFiles{"a.txt", "b.txt"};
const QStringList folderFiles{"s1.txt", "s2.txt"};

QString clickFolder(int run)
{
    return QString("slow-click-%1").arg(run);
}

QString openFolder(int run)
{
    return QString("slow-open-%1").arg(run);
}

void makeFiles(const QString& folder, const QStringList& names)
{
    QDir().mkpath(folder);
    for (const QString& name : names) {
        // Not empty: the system asks the file system to read only a file
        // that has bytes to read.
        QFile file(folder + '/' + name);
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
    }
}

// The backing folder: a fast start folder beside one that lists in a few
// seconds and one that never answers, a base directory whose help text is
// never read, and a slow folder of its own for each run of a slow wait (so
// that no listing kept from an earlier run answers it). Gives the daemon's
// options.
QStringList makeBacking(const QString& root, int runs)
{
    makeFiles(root + "/fast", startFiles);
    makeFiles(root + "/slow", folderFiles);
    makeFiles(root + "/dead", {"never.txt"});
    makeFiles(root + "/quiet", {"DirectoryListHelp.txt"});
    QStringList options{"--delay=" + QString::number(slowDelayMs), "--slow=slow", "--never=dead",
                        "--never-read=quiet/DirectoryListHelp.txt"};
    for (int run = 0; run < 2 * runs; ++run) {
        makeFiles(root + '/' + clickFolder(run), folderFiles);
        QDir().mkpath(root + '/' + openFolder(run) + "/inner");
        options << "--slow=" + clickFolder(run) << "--slow=" + openFolder(run);
    }
    return options;
}

// The median and spread of one figure of the outcomes.
Spread figureSpread(const std::vector<WaitOutcome>& outcomes, double (*figure)(const WaitOutcome&))
{
    std::vector<double> values;
    values.reserve(outcomes.size());
    for (const WaitOutcome& outcome : outcomes)
        values.push_back(figure(outcome));
    return spreadOf(std::move(values));
}

// The longest repaint gap in each wait; the goal holds for the longest of all.
void reportRepaint(const QString& what, const std::vector<WaitOutcome>& waits)
{
    const bool allEnded =
        std::all_of(waits.begin(), waits.end(), [](const WaitOutcome& o) { return o.endedInTime; });
    const Spread gap =
        figureSpread(waits, [](const WaitOutcome& o) { return o.longestUnresponsiveSeconds; });
    reportFigure("longest unable to repaint, " + what, secondsText(gap), "",
                 QString::asprintf("<= %.3f s", repaintGoalSeconds),
                 allEnded && gap.max <= repaintGoalSeconds);
    const Spread waited = figureSpread(waits, [](const WaitOutcome& o) { return o.waitedSeconds; });
    reportDetail("the wait lasted " + secondsText(waited));
    if (!allEnded)
        reportDetail("a wait did not end: the mount was ended");
}

// The time from Esc until input is taken in each wait left with Esc.
void reportEscape(const QString& what, const std::vector<WaitOutcome>& waits)
{
    const auto left = std::count_if(waits.begin(), waits.end(), [](const WaitOutcome& o) {
        return o.escapeToInputSeconds.has_value() && o.namedWhatDidNotAnswer;
    });
    const bool allLeft = left == static_cast<qsizetype>(waits.size());
    const Spread escape = figureSpread(
        waits, [](const WaitOutcome& o) { return o.escapeToInputSeconds.value_or(-1); });
    reportFigure("Esc until input is taken, " + what, secondsText(escape), "",
                 QString::asprintf("<= %.3f s", escapeGoalSeconds),
                 allLeft && escape.max <= escapeGoalSeconds);
    reportDetail(QString::asprintf("longest %.2f ms", escape.max * 1000));
    if (!allLeft)
        reportDetail(QString("%1 of %2 waits were over before Esc (-1), or not said to be left")
                         .arg(static_cast<qsizetype>(waits.size()) - left)
                         .arg(waits.size()));
}

using RunWait = std::function<WaitOutcome(int run, EscapeAfter escape)>;

// A wait that ends by itself: runs left to answer, then as many others left
// with Esc soon after they began.
void measureSlowWait(const QString& what, const RunWait& wait, int runs)
{
    std::vector<WaitOutcome> whole, left;
    whole.reserve(static_cast<size_t>(runs));
    left.reserve(static_cast<size_t>(runs));
    for (int run = 0; run < runs; ++run)
        whole.push_back(wait(run, {}));
    for (int run = runs; run < 2 * runs; ++run)
        left.push_back(wait(run, escapeSlowAfterMs));
    reportRepaint(what, whole);
    reportEscape(what, left);
}

// A wait that never ends: each run left with Esc a while after it began.
void measureDeadWait(const QString& what, const RunWait& wait, int runs)
{
    std::vector<WaitOutcome> left;
    left.reserve(static_cast<size_t>(runs));
    for (int run = 0; run < runs; ++run)
        left.push_back(wait(run, escapeDeadAfterMs));
    reportRepaint(what, left);
    reportEscape(what, left);
}

void measureWaits(MountWaits& waits, const FuseMount& mount, int runs)
{
    measureSlowWait(
        "click on a slow folder",
        [&](int run, EscapeAfter escape) {
            return waits.clickFolder(mount.path(clickFolder(run)), folderFiles.size(), escape);
        },
        runs);
    measureSlowWait(
        "Right on a slow folder",
        [&](int run, EscapeAfter escape) {
            return waits.expandFolder(mount.path(openFolder(run)), escape);
        },
        runs);
    measureDeadWait(
        "help text never read",
        [&](int, EscapeAfter escape) { return waits.readHelp(mount.path("quiet"), escape); }, runs);
    waits.clickFolder(mount.path("fast"), startFiles.size(), {}); // a list to save
    measureDeadWait(
        "save into a dead folder",
        [&](int run, EscapeAfter escape) {
            return waits.saveList(mount.path(QString("dead/FileList%1.txt").arg(run)), escape);
        },
        runs);
}

int runBenchmark(int runs)
{
    QTemporaryDir backing;
    FuseMount mount(makeBacking(backing.path(), runs), backing.path());
    if (!mount.isMounted()) {
        std::fprintf(stderr, "the test file system did not mount: %s\n",
                     qPrintable(mount.errorString()));
        return 1;
    }
    const EndOnSignal ending([&] {
        mount.unmount();
        backing.remove();
    });
    reportHeading();
    measureStarts(QApplication::applicationFilePath(), backing.filePath("fast"), mount.path("fast"),
                  static_cast<int>(startFiles.size()), runs);
    QDir::setCurrent(mount.path("fast"));
    {
        MountWaits waits([&mount] { mount.unmount(); });
        measureWaits(waits, mount, runs);
    }
    QDir::setCurrent(QDir::tempPath());
    mount.unmount(); // every call still waiting on it fails now
    const QDeadlineTimer deadline(5000);
    while (jobs::unfinished() > 0 && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    ignoreFileSizeLimitSignal(); // set up as the program is
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.value(1) == "--start")
        return startAndReport(arguments.value(2).toInt());
    if (const QString why = FuseMount::unavailableReason(); !why.isEmpty()) {
        std::fprintf(stderr, "no test file system can be mounted here: %s\n", qPrintable(why));
        return 2;
    }
    const int runs = arguments.size() > 1 ? std::max(1, arguments.value(1).toInt()) : 3;
    return runBenchmark(runs);
}
