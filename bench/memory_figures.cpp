/*
 * measureMemory starts this program again with --memory for each large folder. In that child,
 * memoryRun clicks the small and large folders in a BenchWindow and prints three per-name figures
 * on one line. The parent parses them and reports each against its goal. Peak resident size is a
 * figure for the whole process, so a fresh process per folder keeps one folder's peak out of the
 * next.
 */
#include "bench/memory_figures.h"

#include "bench/bench_tools.h"

#include <QProcess>

#include <cstdio>

namespace {

constexpr int smallFolderFiles = 10;
constexpr int clicks = 13;
constexpr int clicksBeforeHeld = 4;
constexpr int heldBeyondNames = 40;    // bytes per name
constexpr int peakBeyondTwice = 16;    // bytes per name beyond twice the names' bytes
// A peak of 110 bytes per name after thirteen clicks against 100 after one is still flat, since
// 1.1 <= 1.1.
constexpr double flatPeakGrowth = 1.1; // peak after thirteen clicks / after one

struct MemoryFigures {
    double peakAfterOne = 0; // bytes per name beyond what the window held before
    double peakAfterThirteen = 0;
    double heldAfterFour = 0;
};

MemoryFigures clickRepeatedly(const BenchFolder& small, const BenchFolder& large)
{
    const ShownCounts smallShown{smallFolderFiles, smallFolderFiles + 1};
    const ShownCounts largeShown{large.contents.files, large.contents.files + 1};
    // Every figure is divided by the large folder's files: 5,000,000 bytes over 50,000 files is
    // 100 bytes per name.
    const auto perName = [&](qint64 bytes) {
        return static_cast<double>(bytes) / large.contents.files;
    };
    BenchWindow window;
    // One click and Clear happen before the baseline. Whatever the window keeps from its first use
    // of the lists then counts in before, not per name.
    window.click(small.path, "", smallShown);
    window.clear();
    const qint64 before = residentBytes();
    MemoryFigures figures;
    for (int click = 1; click <= clicks; ++click) {
        // The small click and its Clear leave the list empty before each large click.
        window.click(small.path, "", smallShown);
        window.clear();
        window.click(large.path, "", largeShown);
        // The process's peak only rises. The figure after thirteen clicks therefore includes the
        // one after the first, and their ratio shows whether later clicks grow it.
        if (click == 1)
            figures.peakAfterOne = perName(peakResidentBytes() - before);
        if (click == clicksBeforeHeld)
            figures.heldAfterFour = perName(residentBytes() - before);
        window.clear();
    }
    figures.peakAfterThirteen = perName(peakResidentBytes() - before);
    return figures;
}

QString bytesText(double bytes)
{
    return QString::asprintf("%.1f bytes", bytes);
}

} // namespace

int memoryRun(const QStringList& arguments)
{
    // Only the number of files matters here. The other counts are left at zero.
    const BenchFolder small{arguments.value(0), {smallFolderFiles, 0, 0}};
    const BenchFolder large{arguments.value(1), {arguments.value(2).toInt(), 0, 0}};
    const MemoryFigures figures = clickRepeatedly(small, large);
    std::printf("%.1f %.1f %.1f\n", figures.peakAfterOne, figures.peakAfterThirteen,
                figures.heldAfterFour);
    return 0;
}

namespace {

void measureMemoryOf(const QString& self, const BenchFolder& small, const BenchFolder& large,
                     NameSet names)
{
    QProcess process;
    process.start(self,
                  {"--memory", small.path, large.path, QString::number(large.contents.files)});
    process.waitForFinished(-1);
    const QStringList out = QString(process.readAllStandardOutput()).split(' ');
    const MemoryFigures figures{out.value(0).toDouble(), out.value(1).toDouble(),
                                out.value(2).toDouble()};
    const double name = static_cast<double>(large.contents.nameBytes) / large.contents.files;
    const QString label = QString("%1, %2").arg(nameSetLabel(names)).arg(large.contents.files);
    // Names averaging 30 bytes give a peak goal of 2 x 30 + 16 = 76 bytes per name and a held goal
    // of 30 + 40 = 70.
    const double peakGoal = 2 * name + peakBeyondTwice;
    reportFigure("peak per name after 1 click, " + label, bytesText(figures.peakAfterOne),
                 "name " + bytesText(name), "<= " + bytesText(peakGoal),
                 figures.peakAfterOne <= peakGoal);
    reportFigure("peak per name after 13 clicks, " + label, bytesText(figures.peakAfterThirteen),
                 "", "<= " + bytesText(peakGoal), figures.peakAfterThirteen <= peakGoal);
    // A zero peak after one click makes this ratio infinite or NaN, and either fails the goal.
    const double growth = figures.peakAfterThirteen / figures.peakAfterOne;
    reportFigure("peak after 13 clicks / after 1, " + label, QString::asprintf("%.2f", growth), "",
                 QString::asprintf("<= %.2f", flatPeakGrowth), growth <= flatPeakGrowth);
    const double heldGoal = name + heldBeyondNames;
    reportFigure("held per name after 4 Clear+click, " + label, bytesText(figures.heldAfterFour),
                 "name " + bytesText(name), "<= " + bytesText(heldGoal),
                 figures.heldAfterFour <= heldGoal);
}

} // namespace

void measureMemory(const QString& self, const FolderSet& folders)
{
    for (const BenchFolder& large : folders.large)
        measureMemoryOf(self, folders.small, large, folders.names);
}
