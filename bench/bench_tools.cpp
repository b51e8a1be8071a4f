/*
 * Helpers the benchmarks share: timing against a monotonic timer, summarising runs as minimum,
 * median and maximum, timing a child process from start to exit, dropping the kernel's caches,
 * reading memory figures from /proc/self/status, and printing the report in fixed-width columns to
 * standard output.
 */
#include "bench/bench_tools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* dropCachesFile = "/proc/sys/vm/drop_caches";

// Takes the first word after the field name on its line and multiplies it by 1024, turning the kB
// figure into bytes: "VmRSS:   12345 kB" gives 12641280. Returns -1 where the file cannot be
// opened or holds no such line.
qint64 statusField(const char* field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(qstrlen(field)))
                       .trimmed()
                       .split(' ')
                       .first()
                       .toLongLong() *
                   1024;
    }
    return -1;
}

} // namespace

double secondsSince(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// Sorts its own copy of the samples. With an even count the median is the mean of the two middle
// ones: {3, 1, 2, 4} gives min 1, median 2.5, max 4. No samples give all zeros.
Spread spreadOf(std::vector<double> samples)
{
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    const double median =
        samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
    return {samples.front(), median, samples.back()};
}

double medianSeconds(int runs, const std::function<double()>& measure)
{
    // The warm-up's result is dropped. With runs of 0 there are no samples and the median is 0.
    measure();
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(runs));
    for (int i = 0; i < runs; ++i)
        samples.push_back(measure());
    return spreadOf(std::move(samples)).median;
}

// The clock starts before the process is launched, so the time includes starting it.
// waitForFinished(-1) has no timeout. A failing exit only prints a line; its time is still
// returned.
double processSeconds(const QString& program, const QStringList& arguments,
                      const QString& workingDirectory)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start();
    process.waitForFinished(-1);
    const double seconds = secondsSince(clock);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
    return seconds;
}

bool canDropCaches()
{
    // Tests whether the file can be written without writing to it.
    return ::access(dropCachesFile, W_OK) == 0;
}

bool dropCaches()
{
    ::sync(); // written pages cannot be dropped
    const int file = ::open(dropCachesFile, O_WRONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool dropped = ::write(file, "3", 1) == 1; // page cache, dentries and inodes
    ::close(file);
    return dropped;
}

qint64 residentBytes()
{
    return statusField("VmRSS:");
}

qint64 peakResidentBytes()
{
    return statusField("VmHWM:");
}

// Uses the same column widths as reportFigure so that headings and figures line up.
void reportHeading()
{
    std::printf("\n%-56s %-27s %-27s %-13s %s\n", "figure (median, min-max of runs)", "measured",
                "reference", "goal", "");
}

void reportFigure(const QString& what, const QString& measured, const QString& reference,
                  const QString& goal, bool met)
{
    std::printf("%-56s %-27s %-27s %-13s %s\n", qPrintable(what), qPrintable(measured),
                qPrintable(reference), qPrintable(goal), met ? "met" : "NOT MET");
    // Flushed after every line so that each figure shows as soon as it is measured, also when the
    // output goes to a pipe or file.
    std::fflush(stdout);
}

void reportDetail(const QString& detail)
{
    std::printf("%-56s %s\n", "", qPrintable(detail));
    std::fflush(stdout);
}

QString secondsText(double value)
{
    return QString::asprintf("%.3f s", value);
}

QString secondsText(const Spread& spread)
{
    return QString::asprintf("%.3f s (%.3f-%.3f)", spread.median, spread.min, spread.max);
}

QString ratioText(const Spread& spread)
{
    return QString::asprintf("%.2f x (%.2f-%.2f)", spread.median, spread.min, spread.max);
}
