// Measures what a user of the main window waits for, against the physical
// floor measured in the same run: folders of 100,000, 500,000 and 1,000,000
// files are created in a temporary directory, transferred through the real
// window (offscreen, with painting), saved, and removed again.
//
// Usage: transfer_bench [runs]   (runs per figure, median taken; 3 unless given)
#include "app/program_windows.h"
#include "bench/bench_tools.h"
#include "bench/bench_window.h"
#include "files/line_list.h"
#include "files/name_codec.h"
#include "files/safe_writer.h"
#include "platform/busy_work.h"
#include "platform/clock.h"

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
const int folderSizes[] = {100000, 500000, 1000000};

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

// Memory held by the two lists at one folder's size, and whether repeated
// transfers and clears make the peak grow.
int memory(const QString& small, const QString& folder, qsizetype files)
{
    BenchWindow window;
    window.click(small, "");
    window.clear();
    const qint64 before = residentBytes();
    window.click(folder, "");
    const qint64 held = residentBytes() - before;
    window.clear();
    const qint64 peakAfterOne = peakResidentBytes();
    for (int i = 1; i < 5; ++i) {
        window.click(small, "");
        window.clear();
        window.click(folder, "");
        window.clear();
    }
    std::printf("%.1f %.3f\n", static_cast<double>(held) / static_cast<double>(files),
                static_cast<double>(peakResidentBytes()) / static_cast<double>(peakAfterOne));
    return 0;
}

QString ratioText(double measured, double reference)
{
    return QString::asprintf("%.2f x", measured / reference);
}

QString seconds(double value)
{
    return QString::asprintf("%.3f s", value);
}

struct Folders {
    QString small;
    QList<QPair<int, QString>> large;
};

Folders createFolders(const QString& root)
{
    Folders folders;
    folders.small = root + "/small";
    QDir().mkpath(folders.small);
    createFiles(encodeBytes(folders.small), smallFolderFiles);
    for (const int size : folderSizes) {
        const QString folder = root + QString("/files%1").arg(size);
        QDir().mkpath(folder);
        QElapsedTimer clock;
        clock.start();
        createFiles(encodeBytes(folder), size);
        std::printf("created %d files in %.1f s\n", size, secondsSince(clock));
        folders.large.append({size, folder});
    }
    // A listing is kept only for a directory that has not changed for a while.
    QThread::sleep(3);
    return folders;
}

void measureClicks(BenchWindow& window, const Folders& folders, int runs, const QString& floor)
{
    for (const auto& sized : folders.large) {
        const int size = sized.first;
        const QString& folder = sized.second;
        const double floorTime =
            medianSeconds(runs, [&] { return processSeconds(floor, {folder}); });
        for (const char* extension : {"", "txt"}) {
            const double clickTime = medianSeconds(runs, [&] {
                window.clear();
                window.click(folders.small, "");
                window.clear();
                return window.click(folder, extension);
            });
            reportFigure(
                QString("transfer click, %1 files, extension \"%2\"").arg(size).arg(extension),
                seconds(clickTime), "floor " + seconds(floorTime), "<= 1.30 x",
                clickTime <= 1.3 * floorTime);
            std::printf("%52s %s\n", "", qPrintable(ratioText(clickTime, floorTime)));
        }
    }
}

void measureLiveliness(BenchWindow& window, const Folders& folders)
{
    const QString largest = folders.large.constLast().second;
    window.clear();
    window.click(folders.small, "");
    const Liveliness alive = window.clickWatched(largest, "");
    reportFigure("longest time unable to repaint, largest click",
                 seconds(alive.longestUnresponsiveSeconds), "", "<= 0.100 s",
                 alive.longestUnresponsiveSeconds <= 0.1);
    reportFigure("busy pointer shown during it", alive.busyCursorShown ? "yes" : "no", "", "yes",
                 alive.busyCursorShown);
}

void measureActivation(BenchWindow& window, const Folders& folders, int runs)
{
    const QString largest = folders.large.constLast().second;
    window.click(folders.small, "");
    const double small = medianSeconds(runs, [&] { return window.activation(); });
    window.click(largest, "");
    const double large = medianSeconds(runs, [&] { return window.activation(); });
    reportFigure("return to the main window, File1 on the largest", "+" + seconds(large - small),
                 "small folder " + seconds(small), "<= +0.100 s", large - small <= 0.1);
}

void measureKeyRepeat(BenchWindow& window, const Folders& folders)
{
    constexpr int presses = 30;
    const int reads = window.holdEnter(folders.large.constLast().second, presses);
    reportFigure(QString("listings read for %1 queued Enter presses").arg(presses),
                 QString::number(reads), "", "<= 1", reads <= 1);
}

void measureSave(BenchWindow& window, const Folders& folders, const QString& root, int runs)
{
    window.clear();
    window.click(folders.large.constLast().second, "");
    const QString listFile = root + "/FileList.txt";
    const double save = medianSeconds(runs, [&] { return window.save(listFile); });
    const double copy = medianSeconds(runs, [&] {
        return processSeconds("dd", {"if=" + listFile, "of=" + root + "/copy.txt", "bs=1M",
                                     "conv=fsync", "status=none"});
    });
    reportFigure(QString("save, %1 lines").arg(window.listCount()), seconds(save),
                 "dd conv=fsync " + seconds(copy), "<= 3.00 x", save <= 3 * copy);
    std::printf("%52s %s\n", "", qPrintable(ratioText(save, copy)));
    window.clear();
}

void measureMemory(const QString& self, const Folders& folders)
{
    const auto& [size, folder] = folders.large.constLast();
    QProcess process;
    process.start(self, {"--memory", folders.small, folder, QString::number(size)});
    process.waitForFinished(-1);
    const QStringList figures = QString(process.readAllStandardOutput()).split(' ');
    const double perEntry = figures.value(0).toDouble();
    const double growth = figures.value(1).toDouble();
    reportFigure(QString("memory held per name, %1 in File1 and the list").arg(size),
                 QString::asprintf("%.1f bytes", perEntry), "", "<= 64 bytes", perEntry <= 64);
    reportFigure("peak after five transfers and clears / after one",
                 QString::asprintf("%.3f", growth), "", "<= 1.100", growth <= 1.1);
}

void measureStartUp(const QString& self, const QString& floor, const Folders& folders, int runs)
{
    const QString largest = folders.large.constLast().second;
    const double startUp =
        medianSeconds(runs, [&] { return processSeconds(self, {"--startup"}, largest); });
    const double bare = medianSeconds(runs, [&] { return processSeconds(self, {"--bare"}); });
    const double read = medianSeconds(runs, [&] { return processSeconds(floor, {largest}); });
    reportFigure("start-up in the largest folder", seconds(startUp),
                 "bare " + seconds(bare) + " + floor " + seconds(read), "<= 1.30 x",
                 startUp <= 1.3 * (bare + read));
    std::printf("%52s %s\n", "", qPrintable(ratioText(startUp, bare + read)));
}

} // namespace

int main(int argc, char* argv[])
{
    // Set up as the program is.
    ignoreFileSizeLimitSignal();
    returnLargeBlocksToTheSystem();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.value(1) == "--startup")
        return startUp();
    if (arguments.value(1) == "--bare")
        return bareWindow();
    if (arguments.value(1) == "--memory")
        return memory(arguments.value(2), arguments.value(3), arguments.value(4).toLongLong());

    const int runs = std::max(3, arguments.value(1).toInt());
    const QString self = QApplication::applicationFilePath();
    const QString floor = QApplication::applicationDirPath() + "/floor_list";
    QTemporaryDir root;
    const Folders folders = createFolders(root.path());
    std::printf("\n%-52s %-14s %-22s %-18s %s\n", "figure (median of runs)", "measured",
                "reference", "goal", "");
    {
        BenchWindow window;
        measureClicks(window, folders, runs, floor);
        measureLiveliness(window, folders);
        measureActivation(window, folders, runs);
        measureKeyRepeat(window, folders);
        measureSave(window, folders, root.path(), runs);
    }
    measureMemory(self, folders);
    measureStartUp(self, floor, folders, runs);
    std::error_code ignored;
    std::filesystem::remove_all(encodeBytes(root.path()).toStdString(), ignored);
    return 0;
}
