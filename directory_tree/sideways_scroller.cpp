#include "directory_tree/sideways_scroller.h"

#include "directory_tree/depth_window.h"
#include "directory_tree/directory_tree_model.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace {

// Room left after the widest text, so that rounding never cuts a glyph.
constexpr int spareWidth = 4;

} // namespace

SidewaysScroller::SidewaysScroller(QTreeView& view, const DirectoryTreeModel& directories,
                                   const DepthWindow& depth)
    : view(view)
    , directories(directories)
    , depth(depth)
{}

void SidewaysScroller::forgetChildWidths()
{
    childTextWidths.clear();
    markWidthOutdated();
}

void SidewaysScroller::forgetMeasure()
{
    rowWidths.reset();
    forgetChildWidths();
}

void SidewaysScroller::updateColumnWidthIfOutdated()
{
    if (widthOutdated)
        updateColumnWidth();
}

void SidewaysScroller::scrollTo(const QModelIndex& index, int scrolledBefore)
{
    // The view scrolls so that the whole column shows, or to its left edge when
    // it is wider than the view: the row itself would be out of sight. Shown
    // instead: the row's expand mark and its name, and the names of its
    // subdirectories when they fit too, with the least movement.
    if (!index.isValid() || view.isRightToLeft())
        return;
    const int markLeft = depth.shownDepthOf(index) * view.indentation();
    const int nameRight = markLeft + view.indentation() + rowTextWidth(index);
    int wantedRight = nameRight;
    if (view.isExpanded(index) && directories.rowCount(index) > 0)
        wantedRight =
            std::max(wantedRight, markLeft + 2 * view.indentation() + widestChildText(index));
    const int visible = view.viewport()->width();
    if (wantedRight - markLeft > visible)
        wantedRight = nameRight;
    int value = scrolledBefore;
    if (wantedRight - markLeft > visible || markLeft < value)
        value = markLeft;
    else if (wantedRight > value + visible)
        value = wantedRight - visible;
    view.horizontalScrollBar()->setValue(value);
}

void SidewaysScroller::updateColumnWidth()
{
    widthOutdated = false;
    int widest = 0;
    if (view.rootIndex().isValid()) {
        widest = widestRowBelow(view.rootIndex());
    } else {
        const QModelIndex top = directories.index(0, 0);
        widest = view.indentation() + rowTextWidth(top);
        if (view.isExpanded(top))
            widest = std::max(widest, widestRowBelow(top));
    }
    // Never narrower than the view, so that a row's highlight spans it.
    widest = std::max(widest + spareWidth, view.viewport()->width());
    if (view.header()->sectionSize(0) != widest)
        view.header()->resizeSection(0, widest);
}

int SidewaysScroller::widestRowBelow(const QModelIndex& top)
{
    // Over the expanded rows without recursion: a way may be thousands of
    // levels deep.
    int widest = 0;
    std::vector<QModelIndex> pending{top};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        const int rows = directories.rowCount(parent);
        if (rows == 0)
            continue;
        // The children's names start after their indentation and expand mark.
        widest = std::max(widest, (depth.shownDepthOf(parent) + 2) * view.indentation() +
                                      widestChildText(parent));
        for (int row = 0; row < rows; ++row) {
            const QModelIndex child = directories.index(row, 0, parent);
            if (directories.isRead(child) && view.isExpanded(child))
                pending.push_back(child);
        }
    }
    return widest;
}

int SidewaysScroller::widestChildText(const QModelIndex& parent)
{
    const quint64 version = directories.childrenVersion(parent);
    if (const auto known = childTextWidths.constFind(version); known != childTextWidths.cend())
        return *known;
    QStringList names;
    const int rows = directories.rowCount(parent);
    names.reserve(rows);
    const bool wholePaths = parent.isValid() && parent == view.rootIndex();
    for (int row = 0; row < rows; ++row)
        names.append(wholePaths ? directories.pathOf(directories.index(row, 0, parent))
                                : directories.childName(parent, row));
    const int widest = widths().widest(names) + rowTextMargins(&view);
    childTextWidths.insert(version, widest);
    return widest;
}

int SidewaysScroller::rowTextWidth(const QModelIndex& index)
{
    return widths().widest(QStringList{depth.rowName(index)}) + rowTextMargins(&view);
}

LineWidths& SidewaysScroller::widths()
{
    // The lists' own measure, so that the tree's column ends where its widest
    // name does, to the 1/64 pixel.
    if (!rowWidths)
        rowWidths.emplace(view.font());
    return *rowWidths;
}
