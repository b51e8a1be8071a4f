// Measures what a user of the main window waits for, against the physical
// floor measured in the same run: folders of 100,000, 500,000 and 1,000,000
// files, once with short names and once with long ones, are created in a
// temporary directory, transferred through the real window (offscreen, with
// painting) with warm and (as root) cold caches, saved, and removed again.
//
// Usage: transfer_bench [--on-display] [--quick] [runs]
//   runs          runs per figure (5 unless given); each figure shows the
//                 median and the spread
//   --on-display  on the X display in DISPLAY (xcb) instead of offscreen, warm
//                 clicks and their repaint gaps only (not "--display", which
//                 Qt takes for itself, with the argument after it as the display)
//   --quick       folders of 2,000 and 10,000 names instead of 100,000 to
//                 1,000,000, warm only: shows that it runs (CI), not how fast
#include "app/program_windows.h"
#include "bench/bench_clicks.h"
#include "bench/bench_tools.h"
#include "controls/clock.h"
#include "files/line_list.h"
#include "files/name_codec.h"
#include "files/safe_writer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

#include <cstdio>
#include <filesystem>

namespace {

constexpr int smallFolderFiles = 10;
constexpr int bytesPerNameGoal = 40; // held beyond the names' own bytes
const QList<int> folderSizes = {100000, 500000, 1000000};
// --quick (CI): small folders, to show that the benchmark runs; its figures
// then say nothing about speed.
const QList<int> quickFolderSizes = {2000, 10000};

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

// Memory held by the two lists after one click on folder, per name, and how
// the peak grows over repeated transfers and clears. Run in a process of its
// own; prints: held per name, peak per name, peak after five / after one.
int memory(const QStringList& arguments)
{
    const BenchFolder small{arguments.value(0), {smallFolderFiles, 0, 0}};
    const int files = arguments.value(2).toInt();
    const BenchFolder large{arguments.value(1), {files, 0, 0}};
    const ShownCounts smallShown{smallFolderFiles, smallFolderFiles + 1};
    const ShownCounts largeShown{files, files + 1};
    BenchWindow window;
    window.click(small.path, "", smallShown);
    window.clear();
    const qint64 before = residentBytes();
    const qint64 peakBefore = peakResidentBytes();
    window.click(large.path, "", largeShown);
    const qint64 held = residentBytes() - before;
    window.clear();
    const qint64 peakAfterOne = peakResidentBytes();
    for (int i = 1; i < 5; ++i) {
        window.click(small.path, "", smallShown);
        window.clear();
        window.click(large.path, "", largeShown);
        window.clear();
    }
    std::printf("%.1f %.1f %.3f\n", static_cast<double>(held) / files,
                static_cast<double>(peakAfterOne - peakBefore) / files,
                static_cast<double>(peakResidentBytes()) / static_cast<double>(peakAfterOne));
    return 0;
}

void measureMemory(const QString& self, const FolderSet& folders)
{
    const BenchFolder& largest = folders.large.constLast();
    QProcess process;
    process.start(self, {"--memory", folders.small.path, largest.path,
                         QString::number(largest.contents.files)});
    process.waitForFinished(-1);
    const QStringList figures = QString(process.readAllStandardOutput()).split(' ');
    const double perName = figures.value(0).toDouble();
    const double names = static_cast<double>(largest.contents.nameBytes) / largest.contents.files;
    const QString label =
        QString("%1 %2 names").arg(largest.contents.files).arg(nameSetLabel(folders.names));
    reportFigure("memory held per name, " + label, QString::asprintf("%.1f bytes", perName),
                 QString::asprintf("name %.1f bytes", names),
                 QString::asprintf("<= %.1f bytes", names + bytesPerNameGoal),
                 perName <= names + bytesPerNameGoal);
    reportDetail(QString::asprintf("peak %s bytes per name", qPrintable(figures.value(1))));
    const double growth = figures.value(2).toDouble();
    reportFigure("peak after five transfers and clears / after one", QString::number(growth), "",
                 "<= 1.100", growth <= 1.1);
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
                 secondsText(save), "dd conv=fsync " + secondsText(copy), "<= 3.00 x",
                 save.median <= 3 * copy.median);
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

int runBenchmark(int runs, bool onDisplay, bool quick)
{
    const QList<int>& sizes = quick ? quickFolderSizes : folderSizes;
    QElapsedTimer total;
    total.start();
    const QString self = QApplication::applicationFilePath();
    const QString floor = QApplication::applicationDirPath() + "/floor_list";
    QTemporaryDir root;
    QList<FolderSet> sets;
    for (const NameSet names : {NameSet::Short, NameSet::Long})
        sets.append(createFolders(root.path(), names, sizes));
    QThread::sleep(3); // a listing is kept only for a folder that has not changed for a while
    // A quick run leaves the machine's caches alone: others are working on it.
    const bool cold = !onDisplay && !quick && canDropCaches();
    if (!onDisplay && !quick && !cold)
        std::printf("\nnote: cold figures skipped: only root may drop the caches\n");
    reportHeading();
    {
        BenchWindow window;
        for (const FolderSet& folders : sets)
            measureClicks(window, folders, cold, runs, floor);
        if (!onDisplay) {
            measureActivation(window, sets.constLast(), runs);
            measureKeyRepeat(window, sets.constLast());
            for (const FolderSet& folders : sets)
                measureSave(window, folders, root.path(), runs);
        }
    }
    if (!onDisplay) {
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

} // namespace

int main(int argc, char* argv[])
{
    // Set up as the program is.
    ignoreFileSizeLimitSignal();
    returnLargeBlocksToTheSystem();
    const bool onDisplay = argc > 1 && qstrcmp(argv[1], "--on-display") == 0;
    if (onDisplay && qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "--on-display needs an X display in DISPLAY\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", onDisplay ? "xcb" : "offscreen");
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments();
    if (arguments.value(1) == "--startup")
        return startUp();
    if (arguments.value(1) == "--bare")
        return bareWindow();
    if (arguments.value(1) == "--memory")
        return memory(arguments.mid(2));
    if (onDisplay)
        arguments.removeAt(1);
    const bool quick = arguments.removeAll("--quick") > 0;
    const int runs = arguments.size() > 1 ? std::max(1, arguments.value(1).toInt()) : 5;
    return runBenchmark(runs, onDisplay, quick);
}
