#pragma once

#include "files/file_stamp.h"
#include "files/subdirectories.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

// Reads a number of directories of one tree in one pass, on whatever thread
// calls it: the directories are given in the order the tree shows them, each
// by its depth and name, and each is reached from its parent's handle, so that
// a chain thousands of levels deep costs one step per level.
struct WalkStep {
    enum class Task {
        PassThrough, // only on the way to the steps below it
        List,        // its subdirectories
        Probe,       // whether it may have subdirectories
        Reach,       // only whether it can be reached, and its stamp: its
                     // siblings and what it holds are never looked at
    };
    int depth = 0; // "/" is 0
    QString name;  // "/" for the root
    Task task = Task::PassThrough;
    // What was read before: when the directory's stamp is still this one and
    // was settled, it is not read again.
    std::optional<FileStamp> known;
    // Names below it that are to be shown even where its listing lacks them,
    // when they may exist.
    QStringList keptChildNames;
};

struct WalkResult {
    qsizetype step = 0; // index into the steps given
    FileStamp stamp;
    bool stampSettled = false;
    bool unchanged = false;      // known was still current; nothing else was read
    int openError = 0;           // the directory could not be reached
    SubdirectoryListing listing; // for List
    QStringList keptSteps;       // for List: those that may exist
    SubdirectoryPresence presence = SubdirectoryPresence::MayHave; // for Probe
};

// Every result is handed to found as soon as it is known. Stops early once
// stopped is set.
void walkDirectories(const std::vector<WalkStep>& steps,
                     const std::function<void(WalkResult)>& found,
                     const std::atomic<bool>& stopped);
