#pragma once

#include "window_runtime/busy_work.h"

#include <QList>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QString>

#include <functional>

class DepthWindow;
class DirectoryTreeModel;
class QTreeView;

// The expansions the user asks of the directory tree, by keys, mouse or a
// screen reader. A directory not read yet is read as it opens, and the user
// waits for it; a directory that may have gained subdirectories since it was
// last looked at is checked again, and Right on a row without an expand mark
// expands it once a mark shows.
class UserExpansions {
public:
    // waitLeft gets the directory whose wait the user left with Esc, or for
    // which no thread could be made (ending says which).
    using WaitLeft = std::function<void(const QString& directory, busy::Ending ending)>;
    UserExpansions(QTreeView& view, DirectoryTreeModel& directories, DepthWindow& depth,
                   WaitLeft waitLeft);

    // Expands the row. A directory not read yet is read now; waiting for it
    // is a command, so that Esc can leave it and what was asked before comes
    // first, while keys given meanwhile act at once on what the tree shows.
    void expand(const QModelIndex& index);
    // Collapses an expanded row, or expands a row that may have children.
    void toggle(const QModelIndex& index);
    // Checks the row's directory again for subdirectories; with
    // expandWhenMarked, the row expands if a mark shows while it is current.
    void recheck(const QModelIndex& index, bool expandWhenMarked);
    // Expands the row asked for once its mark shows; to be called whenever
    // the model's rows or marks change.
    void expandWhenAsked();
    // Right (towards the children) or Left on the current row: expands or
    // collapses it, or, where the style steps into children, moves to its
    // first child or its parent. Returns the row that is current then.
    QModelIndex stepSideways(const QModelIndex& current, bool towardsChildren,
                             bool stepsIntoChildren);
    // `*`: every directory below top opens. A directory not read yet opens
    // once its listing answers (expandReadRows, to be called when rows arrive
    // below parent), and one that never answers stays closed with its expand
    // mark: a view that opened it would show it empty, and an unknown
    // directory is not an empty one.
    void expandAllBelow(const QModelIndex& top);
    void expandReadRows(const QModelIndex& parent);

private:
    QTreeView& view;
    DirectoryTreeModel& directories;
    DepthWindow& depth;
    WaitLeft waitLeft;
    QPersistentModelIndex rowToExpandWhenMarked;   // Right on a row without a mark
    QList<QPersistentModelIndex> expandedOnceRead; // rows `*` opens once they are read

    void expandOnceRead(const QModelIndex& row);
    void waitForListing(const QPersistentModelIndex& row);
};
