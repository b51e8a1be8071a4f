/*
 * Tells a row's expand-mark clicks from its row clicks by where they fall. A press or double click
 * on a mark's place sets a flag that ownsClick reads and takeRelease clears.
 */
#include "directory_tree/expand_mark_clicks.h"

#include <QTreeView>

#include <utility>

ExpandMarkClicks::ExpandMarkClicks(const QTreeView& view)
    : view(view)
{}

bool ExpandMarkClicks::isInMarkPlace(const QPoint& point, QModelIndex* row) const
{
    const QModelIndex index = view.indexAt(point);
    if (!index.isValid())
        return false;
    const QRect item = view.visualRect(index); // starts after the row's indentation
    // The mark's place is one indentation wide beside the text: to its left, or to its right when
    // the layout is right to left.
    const int markLeft = view.isRightToLeft() ? item.right() + 1 : item.left() - view.indentation();
    // row is set for any row under the point, even when the point misses the mark.
    if (row)
        *row = index;
    return QRect(markLeft, item.top(), view.indentation(), item.height()).contains(point);
}

bool ExpandMarkClicks::takePress(const QPoint& point, QModelIndex* row)
{
    clickOwned = isInMarkPlace(point, row);
    return clickOwned;
}

bool ExpandMarkClicks::takeDoubleClick(const QPoint& point)
{
    if (!isInMarkPlace(point))
        return false;
    clickOwned = true;
    return true;
}

bool ExpandMarkClicks::takeRelease()
{
    return std::exchange(clickOwned, false);
}
