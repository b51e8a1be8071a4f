/*
 * Carries out the expansions and collapses asked of the tree on the view and model. expand starts
 * a fetch and, while a listing is under way, queues a command that waits for it, collapsing the
 * row unless the wait ends answered. Rows to expand once a mark shows, and rows `*` opens once
 * read, are held as persistent indexes. They are acted on when the owner calls expandWhenAsked or
 * expandReadRows after model changes.
 */
#include "directory_tree/user_expansions.h"

#include "directory_tree/depth_window.h"
#include "directory_tree/directory_tree_model.h"
#include "window_runtime/busy_work.h"
#include "window_runtime/commands.h"

#include <QPointer>
#include <QTreeView>

#include <utility>
#include <vector>

UserExpansions::UserExpansions(QTreeView& view, DirectoryTreeModel& directories, DepthWindow& depth,
                               WaitLeft waitLeft)
    : view(view)
    , directories(directories)
    , depth(depth)
    , waitLeft(std::move(waitLeft))
{}

void UserExpansions::toggle(const QModelIndex& index)
{
    if (view.isExpanded(index))
        view.collapse(index);
    else if (directories.hasChildren(index))
        expand(index);
}

void UserExpansions::expand(const QModelIndex& index)
{
    view.expand(index);
    // The view would ask for its rows only when it lays them out.
    if (directories.canFetchMore(index))
        directories.fetchMore(index);
    // Persistent, so when the command runs later the row is still found, or seen as gone.
    const QPersistentModelIndex row(index);
    if (!directories.isListingUnderWay(row))
        return;
    // The guard drops the command if the view is destroyed before it runs.
    commands::give([guard = QPointer<QTreeView>(&view), this, row] {
        if (guard)
            waitForListing(row);
    });
}

void UserExpansions::waitForListing(const QPersistentModelIndex& row)
{
    const busy::Ending ending = busy::waitUntil(
        [this, row] { return !row.isValid() || !directories.isListingUnderWay(row); });
    // A row removed during the wait needs nothing more.
    if (ending == busy::Ending::Answered || !row.isValid())
        return;
    view.collapse(row); // not opened after all; its rows show if it answers later
    // Closing ends the wait silently; any other ending is reported with the directory's path.
    if (ending != busy::Ending::Closing)
        waitLeft(directories.pathOf(row), ending);
}

void UserExpansions::recheck(const QModelIndex& index, bool expandWhenMarked)
{
    // A directory may have gained subdirectories since it was last looked at.
    directories.probe(index, true);
    if (expandWhenMarked)
        rowToExpandWhenMarked = index;
}

void UserExpansions::expandWhenAsked()
{
    if (!rowToExpandWhenMarked.isValid())
        return;
    const QModelIndex asked = std::exchange(rowToExpandWhenMarked, {});
    // Acted on only if the row is still current, now has children and is closed. Otherwise it is
    // kept for the next call while the model still reads, and dropped once reading stops.
    if (asked == view.currentIndex() && directories.hasChildren(asked) && !view.isExpanded(asked)) {
        view.expand(asked);
        view.scrollTo(asked);
    } else if (directories.isReading()) {
        rowToExpandWhenMarked = asked; // its answer has not come yet
    }
}

QModelIndex UserExpansions::stepSideways(const QModelIndex& current, bool towardsChildren,
                                         bool stepsIntoChildren)
{
    if (towardsChildren) {
        if (!view.isExpanded(current) && directories.hasChildren(current)) {
            expand(current);
            view.scrollTo(current);
            return current;
        }
        // A row with no mark is checked again and asked to expand once one shows.
        if (!directories.hasChildren(current))
            recheck(current, true);
        if (stepsIntoChildren && view.isExpanded(current) && directories.rowCount(current) > 0)
            return directories.index(0, 0, current);
        return current;
    }
    if (view.isExpanded(current)) {
        view.collapse(current);
        view.scrollTo(current);
        return current;
    }
    if (stepsIntoChildren && current.parent().isValid()) {
        depth.keepRootNear(current.parent()); // the root itself: it moves up
        return current.parent();
    }
    return current;
}

void UserExpansions::expandAllBelow(const QModelIndex& top)
{
    std::vector<QModelIndex> pending{top};
    while (!pending.empty()) {
        const QModelIndex row = pending.back();
        pending.pop_back();
        // An unread row that already holds rows (kept on a way) opens now; only an empty unread
        // row waits for its listing.
        if (!directories.isRead(row) && directories.rowCount(row) == 0) {
            expandOnceRead(row);
            continue;
        }
        view.expand(row);
        for (int child = 0; child < directories.rowCount(row); ++child)
            pending.push_back(directories.index(child, 0, row));
    }
}

void UserExpansions::expandOnceRead(const QModelIndex& row)
{
    if (!directories.hasChildren(row))
        return; // known to have none
    expandedOnceRead.append(row);
    directories.fetchMore(row);
}

void UserExpansions::expandReadRows(const QModelIndex& parent)
{
    // A directory whose rows arrived; one that answered with none was not
    // opened, and its mark goes.
    expandedOnceRead.removeIf([this, &parent](const QPersistentModelIndex& row) {
        // Kept: a valid row, other than parent, that is not read yet. Dropped: rows gone, rows
        // read by another listing, and parent itself, which expands only if its listing brought
        // rows.
        if (row.isValid() && row != parent && !directories.isRead(row))
            return false;
        if (row == parent && directories.rowCount(row) > 0)
            view.expand(row);
        return true;
    });
}
