// Measures what a user of the main window waits for, against the physical
// floor measured in the same run: folders of 100,000, 500,000 and 1,000,000
// files of each kind of name (see NameSet) are created in a temporary
// directory, transferred through the real window (offscreen, with painting)
// with warm and (as root) cold caches, saved, and removed again.
//
// Usage: transfer_bench [--on-display] [--warm-only] [--names=SET,...]
//                       [--sizes=N,...] [--quick] [runs]
//   runs          runs per figure (5 unless given; a click series whose first
//                 click takes under a quarter second runs twice as many and
//                 one more); each figure shows the median and the spread
//   --on-display  on the X display in DISPLAY (xcb) instead of offscreen, warm
//                 clicks and their window-thread steps only (not "--display",
//                 which Qt takes for itself, with the argument after it)
//   --warm-only   no cold clicks, also as root
//   --names       only these sets: short, long, invalid-UTF-8, half-non-ASCII,
//                 255-byte, case-only (all unless given)
//   --sizes       only folders of these sizes (100000,500000,1000000 unless given)
//   --quick       folders of 2,000 and 10,000 names instead of 100,000 to
//                 1,000,000, warm only: shows that it runs (CI), not how fast
#include "app/program_windows.h"
#include "bench/bench_clicks.h"
#include "bench/bench_tools.h"
#include "bench/memory_figures.h"
#include "controls/clock.h"
#include "files/memory_blocks.h"
#include "files/name_codec.h"
#include "files/safe_writer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace {

constexpr int smallFolderFiles = 10;

// What to measure, from the command line.
struct BenchOptions {
    int runs = 5;
    bool onDisplay = false;
    bool warmOnly = false;
    QList<NameSet> sets = allNameSets();
    QList<int> sizes{100000, 500000, 1000000};
};

void waitUntilExposed(QWidget& window)
{
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    window.repaint();
}

// The program as it starts in the working directory, until its main window
// is shown, activated and painted.
int startUp()
{
    QuietDialogs dialogs;
    SystemClock clock;
    ProgramWindows windows(dialogs, dialogs, clock);
    windows.mainWindow().show();
    waitUntilExposed(windows.mainWindow());
    return 0;
}

// A bare Qt window, shown and painted.
int bareWindow()
{
    QWidget window;
    window.resize(739, 351);
    window.show();
    waitUntilExposed(window);
    return 0;
}

BenchFolder makeFolder(const QString& path, NameSet names, int files)
{
    QDir().mkpath(path);
    QElapsedTimer clock;
    clock.start();
    BenchFolder folder{path, createFiles(encodeBytes(path), names, files)};
    if (files > smallFolderFiles)
        std::printf("created %d files with %s names (%.1f bytes each) in %.1f s\n", files,
                    qPrintable(nameSetLabel(names)),
                    static_cast<double>(folder.contents.nameBytes) / files, secondsSince(clock));
    return folder;
}

FolderSet createFolders(const QString& root, NameSet names, const QList<int>& sizes)
{
    const QString prefix = root + '/' + nameSetLabel(names);
    FolderSet folders{names, makeFolder(prefix + "-small", names, smallFolderFiles), {}};
    for (const int size : sizes)
        folders.large.append(makeFolder(prefix + QString::number(size), names, size));
    return folders;
}

void measureActivation(BenchWindow& window, const FolderSet& folders, int runs)
{
    const BenchFolder& largest = folders.large.constLast();
    const auto median = [&] {
        std::vector<double> samples;
        samples.reserve(static_cast<size_t>(runs));
        for (int i = 0; i < runs; ++i)
            samples.push_back(window.activation());
        return spreadOf(samples).median;
    };
    window.click(folders.small.path, "", {smallFolderFiles, window.listCount() + 11});
    const double small = median();
    window.click(largest.path, "",
                 {largest.contents.files, window.listCount() + 1 + largest.contents.files});
    const double large = median();
    reportFigure("return to the main window, File1 on the largest",
                 "+" + secondsText(large - small), "small folder " + secondsText(small),
                 "<= +0.100 s", large - small <= 0.1);
    window.clear();
}

void measureKeyRepeat(BenchWindow& window, const FolderSet& folders)
{
    constexpr int presses = 30;
    const int reads = window.holdEnter(folders.large.constLast().path, presses);
    reportFigure(QString("listings read for %1 queued Enter presses").arg(presses),
                 QString::number(reads), "", "<= 1", reads <= 1);
}

void measureSave(BenchWindow& window, const FolderSet& folders, const QString& root, int runs)
{
    const BenchFolder& largest = folders.large.constLast();
    window.clear();
    window.click(largest.path, "", {largest.contents.files, largest.contents.files + 1});
    const QString listFile = root + "/FileList.txt";
    std::vector<double> saves, copies;
    saves.reserve(static_cast<size_t>(runs));
    copies.reserve(static_cast<size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        saves.push_back(window.save(listFile));
        copies.push_back(processSeconds("dd", {"if=" + listFile, "of=" + root + "/copy.txt",
                                               "bs=1M", "conv=fsync", "status=none"}));
    }
    const Spread save = spreadOf(saves), copy = spreadOf(copies);
    reportFigure(QString("save, %1 lines of %2 names")
                     .arg(window.listCount())
                     .arg(nameSetLabel(folders.names)),
                 secondsText(save), "dd conv=fsync " + secondsText(copy), "<= 1.50 x",
                 save.median <= 1.5 * copy.median);
    reportDetail(QString::asprintf("%.2f x", save.median / copy.median));
    window.clear();
}

void measureStartUp(const QString& self, const QString& floor, const FolderSet& folders, int runs)
{
    const QString largest = folders.large.constLast().path;
    std::vector<double> starts, bares, reads;
    for (auto* samples : {&starts, &bares, &reads})
        samples->reserve(static_cast<size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        starts.push_back(processSeconds(self, {"--startup"}, largest));
        bares.push_back(processSeconds(self, {"--bare"}));
        reads.push_back(processSeconds(floor, {largest}));
    }
    const double startUp = spreadOf(starts).median;
    const double reference = spreadOf(bares).median + spreadOf(reads).median;
    reportFigure(
        QString("start-up in the largest folder, %1 names").arg(nameSetLabel(folders.names)),
        secondsText(spreadOf(starts)), "bare + floor " + secondsText(reference), "<= 1.30 x",
        startUp <= 1.3 * reference);
    reportDetail(QString::asprintf("%.2f x", startUp / reference));
}

int runBenchmark(const BenchOptions& options)
{
    QElapsedTimer total;
    total.start();
    const QString self = QApplication::applicationFilePath();
    const QString floor = QApplication::applicationDirPath() + "/floor_list";
    QTemporaryDir root;
    QList<FolderSet> sets;
    for (const NameSet names : options.sets)
        sets.append(createFolders(root.path(), names, options.sizes));
    QThread::sleep(3); // a listing is kept only for a folder that has not changed for a while
    const bool cold = !options.onDisplay && !options.warmOnly && canDropCaches();
    if (!options.onDisplay && !options.warmOnly && !cold)
        std::printf("\nnote: cold figures skipped: only root may drop the caches\n");
    reportHeading();
    const int runs = options.runs;
    {
        BenchWindow window;
        for (const FolderSet& folders : sets)
            measureClicks(window, folders, cold, runs, floor);
        if (!options.onDisplay) {
            measureActivation(window, sets.constLast(), runs);
            measureKeyRepeat(window, sets.constLast());
            for (const FolderSet& folders : sets)
                measureSave(window, folders, root.path(), runs);
        }
    }
    if (!options.onDisplay) {
        for (const FolderSet& folders : sets) {
            measureMemory(self, folders);
            measureStartUp(self, floor, folders, runs);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(encodeBytes(root.path()).toStdString(), ignored);
    std::printf("\nthe benchmark took %.1f minutes\n", secondsSince(total) / 60);
    return 0;
}

// The options given; nothing (and a message) where one is not understood.
std::optional<BenchOptions> optionsGiven(QStringList arguments)
{
    BenchOptions options;
    arguments.removeFirst();
    for (const QString& argument : arguments) {
        const QString value = argument.section('=', 1);
        if (argument == "--on-display") {
            options.onDisplay = true;
        } else if (argument == "--warm-only") {
            options.warmOnly = true;
        } else if (argument == "--quick") {
            // CI: small folders, to show that the benchmark runs; its figures
            // then say nothing about speed, and the machine's caches are left alone.
            options.warmOnly = true;
            options.sizes = {2000, 10000};
        } else if (argument.startsWith("--names=")) {
            options.sets.clear();
            for (const QString& label : value.split(',')) {
                const std::optional<NameSet> set = nameSetLabelled(label);
                if (!set) {
                    std::fprintf(stderr, "no set of names is called %s\n", qPrintable(label));
                    return std::nullopt;
                }
                options.sets.append(*set);
            }
        } else if (argument.startsWith("--sizes=")) {
            options.sizes.clear();
            for (const QString& size : value.split(','))
                options.sizes.append(std::max(smallFolderFiles + 1, size.toInt()));
        } else {
            options.runs = std::max(1, argument.toInt());
        }
    }
    return options;
}

} // namespace

int main(int argc, char* argv[])
{
    // Set up as the program is.
    ignoreFileSizeLimitSignal();
    setUpTheAllocator();
    const bool onDisplay = std::any_of(
        argv + 1, argv + argc, [](const char* a) { return qstrcmp(a, "--on-display") == 0; });
    if (onDisplay && qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "--on-display needs an X display in DISPLAY\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", onDisplay ? "xcb" : "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.value(1) == "--startup")
        return startUp();
    if (arguments.value(1) == "--bare")
        return bareWindow();
    if (arguments.value(1) == "--memory")
        return memoryRun(arguments.mid(2));
    const std::optional<BenchOptions> options = optionsGiven(arguments);
    return options ? runBenchmark(*options) : 2;
}
