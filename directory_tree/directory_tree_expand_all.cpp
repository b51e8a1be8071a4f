// `*`: every directory below the current row opens. A directory not read yet
// opens once its listing answers, and one that never answers stays closed
// with its expand mark: a view that opened it would show it empty, and an
// unknown directory is not an empty one.
#include "directory_tree/directory_tree.h"

#include <vector>

void DirectoryTree::expandAllBelow(const QModelIndex& top)
{
    // Expanding only records the expansion while a layout is pending: the
    // rows are laid out once.
    scheduleDelayedItemsLayout();
    std::vector<QModelIndex> pending{top};
    while (!pending.empty()) {
        const QModelIndex row = pending.back();
        pending.pop_back();
        if (!directories.isRead(row) && directories.rowCount(row) == 0) {
            expandOnceRead(row);
            continue;
        }
        expand(row);
        for (int child = 0; child < directories.rowCount(row); ++child)
            pending.push_back(directories.index(child, 0, row));
    }
}

void DirectoryTree::expandOnceRead(const QModelIndex& row)
{
    if (!directories.hasChildren(row))
        return; // known to have none
    expandedOnceRead.append(row);
    directories.fetchMore(row);
}

void DirectoryTree::expandReadRows(const QModelIndex& parent)
{
    // A directory whose rows arrived; one that answered with none was not
    // opened, and its mark goes.
    expandedOnceRead.removeIf([this, &parent](const QPersistentModelIndex& row) {
        if (row.isValid() && row != parent && !directories.isRead(row))
            return false;
        if (row == parent && directories.rowCount(row) > 0)
            expand(row);
        return true;
    });
}
