#pragma once

// The reading of DirectoryTreeModel; shared by its source files only.

#include "directory_tree/directory_node.h"
#include "directory_tree/directory_tree_model.h"
#include "files/directory_walk.h"

// One pass of reading, with what to do with each result.
struct DirectoryTreeModel::Walk {
    enum class Kind { Reveal, Refresh, Probe, Read };
    Kind kind = Kind::Refresh;
    std::vector<WalkStep> steps;
    std::vector<quint64> nodes; // for each step, the node it reads (0: found on the way)
    std::vector<bool> answered; // for each step
    bool forUser = false;
    std::shared_ptr<std::atomic<bool>> stopped;
    bool counted = true; // still counted among the reads under way

    // Reveal: the names from the root down, and the deepest node reached.
    QStringList way;
    quint64 reached = 0;
    bool wayBroken = false;
    Found onReached; // each directory on the way, as it answers
    Found onDone;

    // Refresh: the step after which the way to the focus has answered.
    qsizetype focusChecked = -1;
    std::function<void()> onFocusChecked;
};

// The name of the next directory on the way from directory down to target, or
// "" when target does not lie below directory.
QString nextStepTowards(const QString& directory, const QString& target);
