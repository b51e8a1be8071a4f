#pragma once

#include "bench/bench_clicks.h"

#include <QStringList>

// Memory of the two lists over repeated clicks on each of a set's large
// folders, measured in a process of its own (started with --memory), against the
// names' own bytes: the peak after the first click and after the
// thirteenth, and what the process holds after four transfers, each after a
// Clear. Each large click follows a click elsewhere, so it reads the folder
// again.
void measureMemory(const QString& self, const FolderSet& folders);

// The process started by measureMemory: arguments are the small folder, the
// large folder and its number of files. Prints its figures on one line.
int memoryRun(const QStringList& arguments);
