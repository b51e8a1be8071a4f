/*
 * Drives the program's main window as a user would, for the benchmarks: it finds controls by
 * object name, sets folder and extension, sends key presses, triggers menu actions, and turns the
 * event loop until the window shows what is expected. QuietDialogs answers dialogs at once so that
 * nothing waits for a person. A click is timed from its key press until File1 and the All Files
 * List show the expected counts, with a StepProbe and a BusyCursorWatch made just before the clock
 * starts, so that they cover only the click.
 */
#include "bench/bench_window.h"

#include "bench/bench_tools.h"
#include "directory_tree/directory_tree.h"
#include "list_boxes/list_box.h"

#include <QAction>
#include <QApplication>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Yes-or-no questions are answered Yes and all others Ok.
int QuietDialogs::show(const QString&, int flags, const QString&)
{
    return (flags & YesNo) ? Yes : Ok;
}

namespace {

// Five minutes; waitUntilShown ends the benchmark after that.
constexpr int longestClickMs = 300000;

// Notes whether the busy pointer was shown, looking every few milliseconds.
class BusyCursorWatch : public QObject {
public:
    // Ticks every 5 ms; once the pointer has been seen, shown stays true.
    BusyCursorWatch() { ticks.start(5, this); }

    void timerEvent(QTimerEvent*) override
    {
        shown = shown || QApplication::overrideCursor() != nullptr;
    }

    bool shown = false;

private:
    QBasicTimer ticks;
};

} // namespace

// Turns the event loop until the window is exposed on screen, so that later timings do not include
// its first showing.
BenchWindow::BenchWindow()
    : window(dialogs, dialogs)
{
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    window.activate();
}

template <typename Control> Control* BenchWindow::control(const char* name) const
{
    return window.findChild<Control*>(name);
}

void BenchWindow::select(const QString& folder, const QString& extension)
{
    control<QLineEdit>("txtExt")->setText(extension);
    auto* tree = control<DirectoryTree>("Dir1");
    tree->setPath(folder);
    // The tree shows a large folder at once and reads it for links to
    // directories afterwards, a part at a time: a user clicks it once it has.
    const auto* model = static_cast<const DirectoryTreeModel*>(tree->model());
    // Its ticks wake WaitForMoreEvents, so isReading is looked at again at least every 5 ms even
    // when nothing else happens.
    QTimer wake;
    wake.start(5);
    while (model->isReading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The All Files List must also be scrolled to its end, its last line at the top.
bool BenchWindow::shows(const ShownCounts& expected) const
{
    const auto* allFiles = control<ListBox>("lstAllFiles");
    return control<ListBox>("File1")->listCount() == expected.files &&
           allFiles->listCount() == expected.lines && allFiles->topIndex() == expected.lines - 1;
}

void BenchWindow::waitUntilShown(const ShownCounts& expected)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake; // looks again at least every 5 ms
    wake.start(5);
    while (!shows(expected)) {
        if (clock.elapsed() > longestClickMs) {
            std::fprintf(stderr, "a click did not show %lld files and %lld lines\n",
                         static_cast<long long>(expected.files),
                         static_cast<long long>(expected.lines));
            // Ends the whole benchmark with status 1.
            std::exit(1);
        }
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // What the last change set going (a layout, a scroll) is done, then painted.
    QApplication::processEvents();
    window.repaint();
}

ClickOutcome BenchWindow::click(const QString& folder, const QString& extension,
                                const ShownCounts& expected, Cache cache)
{
    select(folder, extension);
    // After select, so that the listing select read is dropped too and the click reads the folder
    // from disk.
    if (cache == Cache::Cold)
        dropCaches();
    ClickOutcome outcome;
    BusyCursorWatch busyCursor;
    StepProbe steps;
    QElapsedTimer clock;
    clock.start();
    // The space key on Dir1 is the click. sendEvent delivers it before returning, so the time
    // includes the tree's own handling of the key.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(control<DirectoryTree>("Dir1"), &press);
    waitUntilShown(expected);
    outcome.seconds = secondsSince(clock);
    outcome.longestStep = steps.longestStep();
    outcome.windowThreadPagesReadFromDisk = steps.pagesReadFromDisk();
    outcome.busyCursorShown = busyCursor.shown;
    return outcome;
}

double BenchWindow::activation()
{
    QElapsedTimer clock;
    clock.start();
    window.activate();
    window.repaint();
    return secondsSince(clock);
}

// Posts all presses at once, all but the first marked as auto-repeat, then turns the event loop
// for two seconds and returns how many listings the tree's model read meanwhile.
int BenchWindow::holdEnter(const QString& folder, int presses)
{
    auto* tree = control<DirectoryTree>("Dir1");
    tree->setPath(folder);
    QApplication::processEvents();
    const auto* model = static_cast<const DirectoryTreeModel*>(tree->model());
    const int before = model->listingsRead();
    for (int i = 0; i < presses; ++i)
        QApplication::postEvent(
            tree, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", i > 0));
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return model->listingsRead() - before;
}

double BenchWindow::save(const QString& path)
{
    // Set before the action runs, for the dialog it opens.
    dialogs.savePath = path;
    QElapsedTimer clock;
    clock.start();
    control<QAction>("mnuTransferDirectoryListing")->trigger();
    return secondsSince(clock);
}

StepFigure BenchWindow::clear()
{
    // The probe is made just before the trigger, so its longest step covers clearing the list.
    StepProbe steps;
    control<QAction>("mnuClearAllFilesList")->trigger();
    return steps.longestStep();
}

qsizetype BenchWindow::listCount() const
{
    return control<ListBox>("lstAllFiles")->listCount();
}
