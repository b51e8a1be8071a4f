#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QElapsedTimer;

// Seconds since the timer was started.
double secondsSince(const QElapsedTimer& clock);

// The spread of a figure over its runs.
struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};
Spread spreadOf(std::vector<double> samples);
// The median of runs measurements, after one untimed warm-up.
double medianSeconds(int runs, const std::function<double()>& measure);

// Wall time of a whole process, from its start to its exit.
double processSeconds(const QString& program, const QStringList& arguments,
                      const QString& workingDirectory = {});

// Empties the system's caches of file data, directories and inodes, so that
// what runs next reads from the disk. False where this process may not (it
// needs root).
bool dropCaches();
bool canDropCaches();

// The process's resident memory now, and its peak so far, in bytes.
qint64 residentBytes();
qint64 peakResidentBytes();

// One figure of the report: what was measured, its spread, its reference,
// its goal, and whether it was met.
void reportHeading();
void reportFigure(const QString& what, const QString& measured, const QString& reference,
                  const QString& goal, bool met);
// A line of the report under its figure, in the measured column.
void reportDetail(const QString& detail);

QString secondsText(double value);
QString secondsText(const Spread& spread);
QString ratioText(const Spread& spread);
