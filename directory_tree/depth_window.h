#pragma once

#include <QList>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QString>

#include <functional>

class DirectoryTreeModel;
class QTreeView;

// How deep a way the directory tree's view lays out at once.
//
// The view lays out an expanded way in a time that grows with the square of
// its depth, since each level adds its rows to the count of every level above
// it: 2,000 levels take a few milliseconds, 30,000 several seconds. So below
// that many levels the list shows everything from "/"; deeper, it shows the
// last levels of the way only, below a root row kept out of sight, and the
// rows at the top show their whole path instead of their name. Left on such a
// row moves the root up, so every folder on the way is reached by keys.
class DepthWindow {
public:
    // layOutLater has the view only record expansions until it lays out again;
    // rootMoved runs once the view shows the rows below another root.
    DepthWindow(QTreeView& view, DirectoryTreeModel& directories, std::function<void()> layOutLater,
                std::function<void()> rootMoved);

    // How many levels below "/" a row is shown, counted from the view's root.
    int shownDepthOf(const QModelIndex& index) const;
    // Moves the view's root so that index is among the levels shown.
    void keepRootNear(const QModelIndex& index);
    // The same for the last of rows that is still there.
    void keepRootNearLastOf(const QList<QPersistentModelIndex>& rows);
    // What the row shows: its name, or its whole path at the top.
    QString rowName(const QModelIndex& index) const;

private:
    int rootLevel() const;
    QModelIndex ancestorAt(QModelIndex index, int level) const;
    void moveRootTo(const QModelIndex& root);
    void closeWayBelow(const QModelIndex& former, int level);
    QModelIndex expandedChildOf(const QModelIndex& parent) const;

    QTreeView& view;
    DirectoryTreeModel& directories;
    std::function<void()> layOutLater;
    std::function<void()> rootMoved;
};
