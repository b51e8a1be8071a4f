#pragma once

#include "bench/bench_names.h"
#include "bench/bench_window.h"

#include <QList>
#include <QString>

// A folder the benchmark made, and what it holds.
struct BenchFolder {
    QString path;
    FolderContents contents;
};

// The folders of one kind of name: a small one and the large ones.
struct FolderSet {
    NameSet names = NameSet::Short;
    BenchFolder small;
    QList<BenchFolder> large;
};

// How a series of clicks on one folder kept the window alive.
struct Liveliness {
    StepFigure longestStep;
    bool longestStepBeforeTheClick = false; // in the Clear and small click before it
    bool busyCursorShown = true;
    long mostPagesReadFromDisk = 0; // by the window's thread in one click

    void add(const Liveliness& other);
};

// Clicks on folder, each timed right beside a run of the floor process on the
// same folder (in turn first and second), and reports the figure: the click's
// time, the floor's, and their ratio, each as median and spread. A warm
// figure starts with one click and one floor run left untimed.
Liveliness measureClickFigure(BenchWindow& window, const FolderSet& folders,
                              const BenchFolder& folder, const QString& extension, Cache cache,
                              int runs, const QString& floor);

// Clicks and the floor on every large folder of the set, warm and, where the
// caches can be dropped, cold; then the longest step the window's thread took
// during a click on each folder.
void measureClicks(BenchWindow& window, const FolderSet& folders, bool cold, int runs,
                   const QString& floor);
