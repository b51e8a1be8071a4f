/*
 * A tree view that owns its directory model and keeps the view's expanded rows, current row and
 * scroll position whenever the model is rebuilt around a new directory. A click or Space only
 * reports a directory through directoryClicked. A double-click or Enter calls setPath, which goes
 * through rebuild. rebuild saves the expanded paths, resets the model for the focus, expands those
 * paths again, then opens the way down to the focus and to the current row.
 */
#include "platform/directory_tree.h"

#include "files/directory_reader.h"

#include <QKeyEvent>

DirectoryTree::DirectoryTree(QWidget* parent)
    : QTreeView(parent)
{
    setModel(&directories);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    connect(this, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { emit directoryClicked(directories.pathOf(index)); });
    connect(this, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { setPath(directories.pathOf(index)); });
    // A non-empty path, so rebuild gets the working directory both as focus and as current
    // directory.
    setPath(workingDirectory());
}

QString DirectoryTree::currentDirectory() const
{
    const QString current = directories.pathOf(currentIndex());
    // With no current row, pathOf gives "", and the path the list is at stands in for it.
    return current.isEmpty() ? currentPath : current;
}

void DirectoryTree::setPath(const QString& directory)
{
    // An empty path keeps the shown focus and current row, so rebuilding only reads the
    // directories again.
    if (directory.isEmpty())
        rebuild(currentPath, currentDirectory());
    else
        rebuild(directory, directory);
}

void DirectoryTree::rebuild(const QString& focus, const QString& current)
{
    // Expanded rows are taken as paths before the reset, so they can be found again afterwards
    // through indexForPath.
    const QStringList wasExpanded = expandedPaths();
    directories.reset(focus);
    for (const QString& expanded : wasExpanded)
        expandTo(directories.indexForPath(expanded));
    const QModelIndex focusIndex = directories.indexForPath(focus);
    // Taken from the index found rather than from focus: when focus is gone, indexForPath stops at
    // the nearest existing ancestor, and that ancestor becomes the path.
    currentPath = directories.pathOf(focusIndex);
    expandTo(focusIndex);
    const QModelIndex currentIndex = directories.indexForPath(current);
    // Only the parent is expanded, so the current row is visible without its own subdirectories
    // being opened.
    expandTo(currentIndex.parent());
    setCurrentIndex(currentIndex);
    scrollTo(currentIndex);
}

QStringList DirectoryTree::expandedPaths() const
{
    QStringList paths;
    // Starts at the "/" row. A collapsed row is dropped together with its whole subtree, so only
    // rows under expanded ancestors are visited.
    QList<QModelIndex> pending{directories.index(0, 0)};
    while (!pending.isEmpty()) {
        const QModelIndex index = pending.takeLast();
        if (!isExpanded(index))
            continue;
        paths.append(directories.pathOf(index));
        for (int row = 0; row < directories.rowCount(index); ++row)
            pending.append(directories.index(row, 0, index));
    }
    return paths;
}

void DirectoryTree::expandTo(const QModelIndex& index)
{
    // Expands every ancestor up to the top-level row; an invalid index expands nothing.
    for (QModelIndex step = index; step.isValid(); step = step.parent())
        expand(step);
}

void DirectoryTree::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && event->key() == Qt::Key_Space) {
        emit directoryClicked(directories.pathOf(current));
        return;
    }
    if (current.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        setPath(directories.pathOf(current));
        // Read anew because setPath rebuilt the model and moved the current row.
        expand(currentIndex());
        return;
    }
    QTreeView::keyPressEvent(event);
}
