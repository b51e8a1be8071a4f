#pragma once

#include <QString>

// In a process of its own, started in the folder to start in: the main window
// as the program starts it. Prints "painted" once the window is first
// painted, and "shown" once the directory tree and File1 show the start
// folder (startFiles files) and that is painted. Never outlives its parent.
int startAndReport(int startFiles);

// Starts the main window runs times in each folder, in turn, each in a process
// of its own (self --start), and reports the first paint and the start folder
// shown beside the slow and dead folders against the same on a local disk.
void measureStarts(const QString& self, const QString& localFolder, const QString& mountedFolder,
                   int startFiles, int runs);
