#include "bench/mount_waits.h"

#include "bench/bench_tools.h"
#include "bench/repaint_watch.h"
#include "directory_tree/directory_tree.h"
#include "help/directory_list_help.h"
#include "list_boxes/list_box.h"
#include "window_runtime/busy_work.h"
#include "window_runtime/commands.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace {

// A slow wait answers well within this; a wait that outlasts it is stuck.
constexpr int stuckAfterMs = 30000;

// Esc during a wait, and right after it a key typed into a line edit of the
// main window: once that key shows and the wait is over, the program is back
// where it was. Both arrive as from the window system, as a user's keys do.
class EscapeProbe {
public:
    EscapeProbe(QWidget& escapeTarget, QLineEdit& probe)
        : target(escapeTarget)
        , probe(probe)
    {
        probe.clear();
        // The key shows at once; the wait is over once the loop it ran has
        // returned.
        shown = QObject::connect(&probe, &QLineEdit::textChanged, [this] { noteWhenOver(); });
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer); // a coarse one may fire 5 % early
        timer.callOnTimeout([this] { press(); });
    }
    ~EscapeProbe()
    {
        QObject::disconnect(shown);
        probe.clear();
    }
    EscapeProbe(const EscapeProbe&) = delete;
    EscapeProbe& operator=(const EscapeProbe&) = delete;

    void pressAfter(int ms) { timer.start(ms); }
    bool wasPressed() const { return pressed; }
    // Seconds from Esc until the key typed after it was handled.
    std::optional<double> inputHandled() const { return handled; }

private:
    void noteWhenOver()
    {
        if (!pressed || handled)
            return;
        if (busy::active())
            QTimer::singleShot(0, &probe, [this] { noteWhenOver(); });
        else
            handled = secondsSince(sinceEscape);
    }

    void press()
    {
        if (!busy::active())
            return; // the wait was over before Esc was due
        pressed = true;
        sinceEscape.start();
        QTest::keyClick(&target, Qt::Key_Escape);
        QTest::keyClick(&probe, Qt::Key_X);
    }

    QWidget& target;
    QLineEdit& probe;
    QTimer timer;
    QMetaObject::Connection shown;
    QElapsedTimer sinceEscape;
    bool pressed = false;
    std::optional<double> handled;
};

void showAndWait(QWidget& window)
{
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    window.repaint();
}

WaitOutcome notShown(const QString& folder)
{
    std::fprintf(stderr, "the directory tree did not show %s\n", qPrintable(folder));
    return {0, 0, {}, false};
}

} // namespace

int MountWaits::NotedDialogs::show(const QString& prompt, int flags, const QString& title)
{
    shown.append(prompt);
    return QuietDialogs::show(prompt, flags, title);
}

MountWaits::MountWaits(std::function<void()> giveUp)
    : giveUp(std::move(giveUp))
    , window(dialogs, dialogs)
{
    showAndWait(window);
    window.activate();
}

DirectoryTree& MountWaits::tree() const
{
    return *control<DirectoryTree>("Dir1");
}

bool MountWaits::waitUntil(const std::function<bool()>& condition,
                           const QDeadlineTimer& deadline) const
{
    QTimer wake; // looks again at least every 5 ms
    wake.start(5);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A wait that outlasts stuckAfterMs is ended by ending the mount, so that
// the benchmark goes on (and says so).
void MountWaits::giveUpWhenStuck(QTimer& stuck, WaitOutcome& outcome)
{
    stuck.setSingleShot(true);
    stuck.callOnTimeout([this, &outcome] {
        std::fprintf(stderr, "a wait did not end within %d s: ending the mount\n",
                     stuckAfterMs / 1000);
        outcome.endedInTime = false;
        giveUp();
    });
    stuck.start(stuckAfterMs);
}

// Runs start, which sets a wait going, and watches the window until the wait
// is over: until answered says so (or start has returned, without one), or,
// where Esc is pressed, until the key typed after Esc is handled.
WaitOutcome MountWaits::measure(QWidget& escapeTarget, const std::function<void()>& start,
                                const std::function<bool()>& answered, EscapeAfter escape,
                                const QString& waitedFor)
{
    settle();
    dialogs.shown.clear();
    EscapeProbe probe(escapeTarget, *control<QLineEdit>("txtExt"));
    WaitOutcome outcome;
    QTimer stuck;
    giveUpWhenStuck(stuck, outcome);
    const QDeadlineTimer deadline(stuckAfterMs);
    RepaintWatch watch;
    QElapsedTimer clock;
    clock.start();
    if (escape)
        probe.pressAfter(*escape);
    start();
    const bool over = waitUntil(
        [&] {
            if (probe.wasPressed())
                return probe.inputHandled().has_value();
            return !answered || answered();
        },
        deadline);
    outcome.waitedSeconds = secondsSince(clock);
    outcome.longestUnresponsiveSeconds = watch.longestGapSeconds();
    outcome.escapeToInputSeconds = probe.inputHandled();
    outcome.endedInTime = outcome.endedInTime && over;
    outcome.namedWhatDidNotAnswer =
        probe.wasPressed() && dialogs.shown.filter('"' + waitedFor + '"').size() == 1;
    return outcome;
}

// Waits until the program has handled the commands given during earlier
// waits, which a command given now would wait for.
void MountWaits::settle() const
{
    auto idle = std::make_shared<bool>(false);
    commands::give([idle] { *idle = true; });
    waitUntil([idle] { return *idle; }, QDeadlineTimer(stuckAfterMs));
}

QModelIndex MountWaits::rowOf(const QString& folder)
{
    const auto& model = static_cast<const DirectoryTreeModel&>(*tree().model());
    QModelIndex row;
    const bool shown = waitUntil(
        [&] {
            row = model.nearestIndexForPath(folder);
            return model.pathOf(row) == folder;
        },
        QDeadlineTimer(stuckAfterMs));
    if (!shown)
        return {};
    tree().scrollTo(row);
    tree().setCurrentIndex(row);
    return row;
}

WaitOutcome MountWaits::clickFolder(const QString& folder, qsizetype files, EscapeAfter escape)
{
    control<QAction>("mnuClearAllFilesList")->trigger();
    if (!rowOf(folder).isValid())
        return notShown(folder);
    const auto* allFiles = control<ListBox>("lstAllFiles");
    return measure(
        tree(), [this] { QTest::keyClick(&tree(), Qt::Key_Space); },
        [allFiles, files] { return allFiles->listCount() == files + 1; }, escape, folder);
}

WaitOutcome MountWaits::expandFolder(const QString& folder, EscapeAfter escape)
{
    const QPersistentModelIndex row = rowOf(folder);
    if (!row.isValid())
        return notShown(folder);
    const auto& model = static_cast<const DirectoryTreeModel&>(*tree().model());
    return measure(
        tree(), [this] { QTest::keyClick(&tree(), Qt::Key_Right); },
        [&model, row] { return !model.isListingUnderWay(row) && model.rowCount(row) > 0; }, escape,
        folder);
}

WaitOutcome MountWaits::saveList(const QString& path, EscapeAfter escape)
{
    dialogs.savePath = path;
    auto* save = control<QAction>("mnuTransferDirectoryListing");
    return measure(
        window, [save] { save->trigger(); }, {}, escape, path);
}

WaitOutcome MountWaits::readHelp(const QString& base, EscapeAfter escape)
{
    DirectoryListHelp viewer([base] { return base; }, {}, dialogs);
    showAndWait(viewer);
    return measure(
        viewer, [&viewer] { viewer.activate(); }, {}, escape, base + "/DirectoryListHelp.txt");
}
