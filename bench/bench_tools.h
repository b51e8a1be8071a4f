#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Creates count empty files in folder under names like a photo archive or a
// build tree: mixed prefixes, extensions and letter cases (a tenth end in txt).
void createFiles(const QByteArray& folder, int count);

class QElapsedTimer;

// Seconds since the timer was started.
double secondsSince(const QElapsedTimer& clock);

// The median of runs measurements, after one untimed warm-up.
double medianSeconds(int runs, const std::function<double()>& measure);

// Wall time of a whole process, from its start to its exit.
double processSeconds(const QString& program, const QStringList& arguments,
                      const QString& workingDirectory = {});

// The process's resident memory now, and its peak so far, in bytes.
qint64 residentBytes();
qint64 peakResidentBytes();

// One figure of the report: what was measured, its goal, and whether it was met.
void reportFigure(const QString& what, const QString& measured, const QString& reference,
                  const QString& goal, bool met);
