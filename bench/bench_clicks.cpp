#include "bench/bench_clicks.h"

#include "bench/bench_tools.h"

#include <algorithm>
#include <vector>

namespace {

constexpr double clickGoal = 1.3;         // times the floor
constexpr double stepGoalSeconds = 0.016; // a frame at 60 Hz
// A click of a tenth of a second spreads by a third from pair to pair on a
// shared machine, and its floor as much: a series whose first click is
// quicker than this runs twice as many pairs and one more, so that its median
// does not rest on two or three of them.
constexpr double quickClickSeconds = 0.25;

ShownCounts countsAfterClick(const BenchFolder& folder, const QString& extension)
{
    const FolderContents& contents = folder.contents;
    const int taken = extension.isEmpty() ? contents.files : contents.filesEndingInTxt;
    return {contents.files, 1 + taken};
}

// Points File1 elsewhere, so that the next click reads its folder again, and
// leaves the All Files List empty. Gives the longest window-thread step
// meanwhile: the large lists of the click before are let go here.
StepFigure startAfresh(BenchWindow& window, const FolderSet& folders)
{
    const StepFigure cleared = window.clear();
    const ClickOutcome small =
        window.click(folders.small.path, "", countsAfterClick(folders.small, ""));
    return std::max({cleared, small.longestStep, window.clear()});
}

struct ClickRun {
    double click = 0;
    double floor = 0;
    ClickOutcome outcome;
    StepFigure longestStepBefore; // in startAfresh
};

ClickRun runOnce(BenchWindow& window, const FolderSet& folders, const BenchFolder& folder,
                 const QString& extension, Cache cache, bool floorFirst, const QString& floor)
{
    ClickRun run;
    const auto runFloor = [&] {
        if (cache == Cache::Cold)
            dropCaches();
        run.floor = processSeconds(floor, {folder.path});
    };
    if (floorFirst)
        runFloor();
    run.longestStepBefore = startAfresh(window, folders);
    run.outcome = window.click(folder.path, extension, countsAfterClick(folder, extension), cache);
    run.click = run.outcome.seconds;
    if (!floorFirst)
        runFloor();
    return run;
}

// Where the longest step was, what the window's thread did meanwhile, and
// whether it had to read pages from disk.
QString stepDetail(const Liveliness& alive)
{
    const StepFigure& step = alive.longestStep;
    const QString hostHeld =
        step.hostHeldSeconds > 0
            ? QString::asprintf(" (a wait of %.3f s, the machine's host holding a core at "
                                "least %.3f s of it)",
                                step.waitedSeconds, step.hostHeldSeconds)
            : QString();
    return QString::asprintf("%s%s: on a core %.3f s, waiting for one %.3f s; pages the window's "
                             "thread read from disk in a click: %ld",
                             alive.longestStepBeforeTheClick ? "in the Clear and small click before"
                                                             : "in the click",
                             qPrintable(hostHeld), step.onCoreSeconds, step.waitingForCoreSeconds,
                             alive.mostPagesReadFromDisk);
}

} // namespace

void Liveliness::add(const Liveliness& other)
{
    if (longestStep < other.longestStep) {
        longestStep = other.longestStep;
        longestStepBeforeTheClick = other.longestStepBeforeTheClick;
    }
    busyCursorShown = busyCursorShown && other.busyCursorShown;
    mostPagesReadFromDisk = std::max(mostPagesReadFromDisk, other.mostPagesReadFromDisk);
}

Liveliness measureClickFigure(BenchWindow& window, const FolderSet& folders,
                              const BenchFolder& folder, const QString& extension, Cache cache,
                              int runs, const QString& floor)
{
    if (cache == Cache::Warm)
        runOnce(window, folders, folder, extension, cache, true, floor);
    const int mostPairs = runs > 1 ? 2 * runs + 1 : runs;
    std::vector<double> clicks, floors, ratios;
    for (auto* samples : {&clicks, &floors, &ratios})
        samples->reserve(static_cast<size_t>(mostPairs));
    Liveliness alive;
    int pairs = runs;
    for (int i = 0; i < pairs; ++i) {
        const ClickRun run = runOnce(window, folders, folder, extension, cache, i % 2 == 0, floor);
        if (i == 0 && run.click < quickClickSeconds)
            pairs = mostPairs;
        clicks.push_back(run.click);
        floors.push_back(run.floor);
        ratios.push_back(run.click / run.floor);
        alive.add({run.outcome.longestStep, false, run.outcome.busyCursorShown,
                   run.outcome.windowThreadPagesReadFromDisk});
        alive.add({run.longestStepBefore, true, true, 0});
    }
    const Spread ratio = spreadOf(ratios);
    reportFigure(QString("click, %1, %2, \"%3\", %4")
                     .arg(nameSetLabel(folders.names))
                     .arg(folder.contents.files)
                     .arg(extension, cache == Cache::Warm ? "warm" : "cold"),
                 secondsText(spreadOf(clicks)), "floor " + secondsText(spreadOf(floors)),
                 QString::asprintf("<= %.2f x", clickGoal), ratio.median <= clickGoal);
    reportDetail(ratioText(ratio));
    return alive;
}

void measureClicks(BenchWindow& window, const FolderSet& folders, bool cold, int runs,
                   const QString& floor)
{
    for (const BenchFolder& folder : folders.large) {
        bool busyCursorShown = true;
        for (const Cache cache : {Cache::Warm, Cache::Cold}) {
            if (cache == Cache::Cold && !cold)
                continue;
            Liveliness alive;
            for (const char* extension : {"", "txt"})
                alive.add(
                    measureClickFigure(window, folders, folder, extension, cache, runs, floor));
            // Told apart by cache: a cold click comes right after every cache
            // of the system was dropped, not only the folder's.
            reportFigure(QString("longest window-thread step, %1, %2, %3")
                             .arg(nameSetLabel(folders.names))
                             .arg(folder.contents.files)
                             .arg(cache == Cache::Warm ? "warm" : "cold"),
                         secondsText(alive.longestStep.seconds), "",
                         QString::asprintf("<= %.3f s", stepGoalSeconds),
                         alive.longestStep.seconds <= stepGoalSeconds);
            reportDetail(stepDetail(alive));
            busyCursorShown = busyCursorShown && alive.busyCursorShown;
        }
        if (&folder == &folders.large.constLast())
            reportFigure("busy pointer shown during every click on it",
                         busyCursorShown ? "yes" : "no", "", "yes", busyCursorShown);
    }
}
