// How deep a way the view lays out at once.
//
// The view lays out an expanded way in a time that grows with the square of
// its depth, since each level adds its rows to the count of every level above
// it: 2,000 levels take a few milliseconds, 30,000 several seconds. So below
// that many levels the list shows everything from "/"; deeper, it shows the
// last levels of the way only, below a root row kept out of sight, and the
// rows at the top show their whole path instead of their name. Left on such a
// row moves the root up, so every folder on the way is reached by keys.
#include "directory_tree/directory_tree.h"

namespace {

constexpr int shownLevels = 2000;
// Where the root moves, it leaves this many levels above the row it follows.
constexpr int levelsAboveRow = 1000;

} // namespace

int DirectoryTree::rootLevel() const
{
    return directories.depthOf(rootIndex()); // -1 for the whole tree
}

int DirectoryTree::shownDepthOf(const QModelIndex& index) const
{
    return directories.depthOf(index) - rootLevel() - 1;
}

QModelIndex DirectoryTree::ancestorAt(QModelIndex index, int level) const
{
    while (index.isValid() && directories.depthOf(index) > level)
        index = index.parent();
    return index;
}

void DirectoryTree::keepRootNear(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const int level = directories.depthOf(index);
    const int root = rootLevel();
    const bool shown = level > root && level <= root + shownLevels &&
                       (root < 0 || ancestorAt(index, root) == rootIndex());
    if (!shown)
        moveRootTo(level < shownLevels ? QModelIndex() : ancestorAt(index, level - levelsAboveRow));
}

void DirectoryTree::keepRootNearLastOf(const QList<QPersistentModelIndex>& rows)
{
    for (auto last = rows.crbegin(); last != rows.crend(); ++last) {
        if (last->isValid()) {
            keepRootNear(*last);
            return;
        }
    }
}

void DirectoryTree::moveRootTo(const QModelIndex& root)
{
    const QModelIndex former = rootIndex();
    if (root == former)
        return;
    // Expanding and collapsing only record what they do until the root has
    // moved: a layout from the former root could take seconds.
    scheduleDelayedItemsLayout();
    if (former.isValid())
        closeWayBelow(former, directories.depthOf(root) + shownLevels);
    setRootIndex(root);
    directories.setWholePathsBelow(root);
    childTextWidths.clear();
    markWidthOutdated();
}

void DirectoryTree::closeWayBelow(const QModelIndex& former, int level)
{
    // The way the former root showed goes on below it, expanded: from the new
    // root all of it would be laid out. It is closed at the deepest level the
    // new root shows.
    QModelIndex row = ancestorAt(former, level);
    while (row.isValid() && directories.depthOf(row) < level)
        row = expandedChildOf(row);
    if (row.isValid())
        collapse(row);
}

QModelIndex DirectoryTree::expandedChildOf(const QModelIndex& parent) const
{
    const int rows = isExpanded(parent) ? directories.rowCount(parent) : 0;
    for (int row = 0; row < rows; ++row) {
        const QModelIndex child = directories.index(row, 0, parent);
        if (isExpanded(child))
            return child;
    }
    return {};
}

QString DirectoryTree::rowName(const QModelIndex& index) const
{
    if (directories.showsWholePath(index))
        return directories.pathOf(index);
    return index.parent().isValid() ? directories.childName(index.parent(), index.row())
                                    : index.data().toString();
}
