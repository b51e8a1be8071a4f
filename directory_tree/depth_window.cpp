#include "directory_tree/depth_window.h"

#include "directory_tree/directory_tree_model.h"

#include <QTreeView>

#include <functional>
#include <utility>

namespace {

constexpr int shownLevels = 2000;
// Where the root moves, it leaves this many levels above the row it follows.
constexpr int levelsAboveRow = 1000;

} // namespace

DepthWindow::DepthWindow(QTreeView& view, DirectoryTreeModel& directories,
                         std::function<void()> layOutLater, std::function<void()> rootMoved)
    : view(view)
    , directories(directories)
    , layOutLater(std::move(layOutLater))
    , rootMoved(std::move(rootMoved))
{}

int DepthWindow::rootLevel() const
{
    return directories.depthOf(view.rootIndex()); // -1 for the whole tree
}

int DepthWindow::shownDepthOf(const QModelIndex& index) const
{
    return directories.depthOf(index) - rootLevel() - 1;
}

QModelIndex DepthWindow::ancestorAt(QModelIndex index, int level) const
{
    while (index.isValid() && directories.depthOf(index) > level)
        index = index.parent();
    return index;
}

void DepthWindow::keepRootNear(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const int level = directories.depthOf(index);
    const int root = rootLevel();
    const bool shown = level > root && level <= root + shownLevels &&
                       (root < 0 || ancestorAt(index, root) == view.rootIndex());
    if (!shown)
        moveRootTo(level < shownLevels ? QModelIndex() : ancestorAt(index, level - levelsAboveRow));
}

void DepthWindow::keepRootNearLastOf(const QList<QPersistentModelIndex>& rows)
{
    for (auto last = rows.crbegin(); last != rows.crend(); ++last) {
        if (last->isValid()) {
            keepRootNear(*last);
            return;
        }
    }
}

void DepthWindow::moveRootTo(const QModelIndex& root)
{
    const QModelIndex former = view.rootIndex();
    if (root == former)
        return;
    // Expanding and collapsing only record what they do until the root has
    // moved: a layout from the former root could take seconds.
    layOutLater();
    if (former.isValid())
        closeWayBelow(former, directories.depthOf(root) + shownLevels);
    view.setRootIndex(root);
    directories.setWholePathsBelow(root);
    rootMoved();
}

void DepthWindow::closeWayBelow(const QModelIndex& former, int level)
{
    // The way the former root showed goes on below it, expanded: from the new
    // root all of it would be laid out. It is closed at the deepest level the
    // new root shows.
    QModelIndex row = ancestorAt(former, level);
    while (row.isValid() && directories.depthOf(row) < level)
        row = expandedChildOf(row);
    if (row.isValid())
        view.collapse(row);
}

QModelIndex DepthWindow::expandedChildOf(const QModelIndex& parent) const
{
    const int rows = view.isExpanded(parent) ? directories.rowCount(parent) : 0;
    for (int row = 0; row < rows; ++row) {
        const QModelIndex child = directories.index(row, 0, parent);
        if (view.isExpanded(child))
            return child;
    }
    return {};
}

QString DepthWindow::rowName(const QModelIndex& index) const
{
    if (directories.showsWholePath(index))
        return directories.pathOf(index);
    return index.parent().isValid() ? directories.childName(index.parent(), index.row())
                                    : index.data().toString();
}
