#include "bench/bench_tools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int namesPerInode = 60000; // below ext4's limit of links per file

QByteArray nameFor(int i)
{
    static const char* const prefixes[] = {"File_", "file_", "IMG_", "report-"};
    static const char* const extensions[] = {"txt", "TXT", "dat", "jpg", "Txt",
                                             "md",  "c",   "h",   "log", "JPG"};
    return QByteArray(prefixes[i % 4]) + QByteArray::number(i) + '.' + extensions[i % 10];
}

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

void createFiles(const QByteArray& folder, int count)
{
    // Hard links to a few empty files: a directory entry each, as fast as the
    // file system makes them.
    QByteArray source;
    for (int i = 0; i < count; ++i) {
        const QByteArray path = folder + '/' + nameFor(i);
        if (i % namesPerInode == 0) {
            ::close(::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
            source = path;
        } else if (::link(source.constData(), path.constData()) != 0) {
            std::perror(path.constData());
        }
    }
}

double secondsSince(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

double medianSeconds(int runs, const std::function<double()>& measure)
{
    measure();
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(runs));
    for (int i = 0; i < runs; ++i)
        samples.push_back(measure());
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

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

qint64 residentBytes()
{
    return statusField("VmRSS:");
}

qint64 peakResidentBytes()
{
    return statusField("VmHWM:");
}

void reportFigure(const QString& what, const QString& measured, const QString& reference,
                  const QString& goal, bool met)
{
    std::printf("%-52s %-14s %-22s %-18s %s\n", qPrintable(what), qPrintable(measured),
                qPrintable(reference), qPrintable(goal), met ? "met" : "NOT MET");
    std::fflush(stdout);
}
