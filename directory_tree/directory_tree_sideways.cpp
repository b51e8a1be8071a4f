// DirectoryTree: the column as wide as its widest shown row, the current row
// kept in view sideways, and expand marks checked for the rows painted.

#include "directory_tree/directory_tree.h"
#include "list_boxes/focus_mark.h"

#include <QEvent>
#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace {

// Room left after the widest text, so that rounding never cuts a glyph.
constexpr int spareWidth = 4;

} // namespace

void DirectoryTree::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const int scrolledBefore = horizontalScrollBar()->value();
    if (widthOutdated)
        updateColumnWidth();
    QTreeView::scrollTo(index, hint);
    scrollSidewaysTo(index, scrolledBefore);
}

void DirectoryTree::scrollSidewaysTo(const QModelIndex& index, int scrolledBefore)
{
    // The view scrolls so that the whole column shows, or to its left edge when
    // it is wider than the view: the row itself would be out of sight. Shown
    // instead: the row's expand mark and its name, and the names of its
    // subdirectories when they fit too, with the least movement.
    if (!index.isValid() || isRightToLeft())
        return;
    const int markLeft = shownDepthOf(index) * indentation();
    const int nameRight = markLeft + indentation() + rowTextWidth(index);
    int wantedRight = nameRight;
    if (isExpanded(index) && directories.rowCount(index) > 0)
        wantedRight = std::max(wantedRight, markLeft + 2 * indentation() + widestChildText(index));
    const int visible = viewport()->width();
    if (wantedRight - markLeft > visible)
        wantedRight = nameRight;
    int value = scrolledBefore;
    if (wantedRight - markLeft > visible || markLeft < value)
        value = markLeft;
    else if (wantedRight > value + visible)
        value = wantedRight - visible;
    horizontalScrollBar()->setValue(value);
}

void DirectoryTree::updateGeometries()
{
    if (widthOutdated)
        updateColumnWidth();
    QTreeView::updateGeometries();
}

void DirectoryTree::resizeEvent(QResizeEvent* event)
{
    // A scroll bar that comes or goes resizes the viewport: a current row that
    // was in view stays in view.
    const QRect current = visualRect(currentIndex());
    const bool wasInView =
        current.isValid() && current.top() >= 0 && current.bottom() < event->oldSize().height();
    QTreeView::resizeEvent(event);
    markWidthOutdated();
    if (wasInView && current.bottom() >= viewport()->height())
        scrollTo(currentIndex());
}

void DirectoryTree::showEvent(QShowEvent* event)
{
    QTreeView::showEvent(event);
    if (std::exchange(revealWhenShown, false)) {
        horizontalScrollBar()->setValue(0); // scrolled before the view had its size
        scrollTo(currentIndex(), PositionAtCenter);
    }
}

void DirectoryTree::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        childTextWidths.clear();
        rowWidths.reset();
        markWidthOutdated();
    }
    QTreeView::changeEvent(event);
}

void DirectoryTree::updateColumnWidth()
{
    widthOutdated = false;
    int widest = 0;
    if (rootIndex().isValid()) {
        widest = widestRowBelow(rootIndex());
    } else {
        const QModelIndex top = directories.index(0, 0);
        widest = indentation() + rowTextWidth(top);
        if (isExpanded(top))
            widest = std::max(widest, widestRowBelow(top));
    }
    // Never narrower than the view, so that a row's highlight spans it.
    widest = std::max(widest + spareWidth, viewport()->width());
    if (header()->sectionSize(0) != widest)
        header()->resizeSection(0, widest);
}

int DirectoryTree::widestRowBelow(const QModelIndex& top)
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
        widest =
            std::max(widest, (shownDepthOf(parent) + 2) * indentation() + widestChildText(parent));
        for (int row = 0; row < rows; ++row) {
            const QModelIndex child = directories.index(row, 0, parent);
            if (directories.isRead(child) && isExpanded(child))
                pending.push_back(child);
        }
    }
    return widest;
}

int DirectoryTree::widestChildText(const QModelIndex& parent)
{
    const quint64 version = directories.childrenVersion(parent);
    if (const auto known = childTextWidths.constFind(version); known != childTextWidths.cend())
        return *known;
    QStringList names;
    const int rows = directories.rowCount(parent);
    names.reserve(rows);
    const bool wholePaths = parent.isValid() && parent == rootIndex();
    for (int row = 0; row < rows; ++row)
        names.append(wholePaths ? directories.pathOf(directories.index(row, 0, parent))
                                : directories.childName(parent, row));
    const int widest = widths().widest(names) + rowTextMargins(this);
    childTextWidths.insert(version, widest);
    return widest;
}

int DirectoryTree::rowTextWidth(const QModelIndex& index)
{
    return widths().widest(QStringList{rowName(index)}) + rowTextMargins(this);
}

LineWidths& DirectoryTree::widths()
{
    // The lists' own measure, so that the tree's column ends where its widest
    // name does, to the 1/64 pixel.
    if (!rowWidths)
        rowWidths.emplace(font());
    return *rowWidths;
}

// The current row shows the focus as the lists' rows do, around its name.
void DirectoryTree::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    QTreeView::drawRow(painter, option, index);
    if (hasFocus() && index == currentIndex())
        drawFocusMark(*painter, visualRect(index), palette());
}

void DirectoryTree::paintEvent(QPaintEvent* event)
{
    probeVisibleRows();
    QTreeView::paintEvent(event);
}

void DirectoryTree::probeVisibleRows()
{
    // Whether a directory not read yet has subdirectories is learned for the
    // rows about to be painted only, so that their expand marks tell the truth.
    const int bottom = viewport()->height();
    for (QModelIndex row = indexAt(QPoint(0, 0)); row.isValid(); row = indexBelow(row)) {
        if (visualRect(row).top() >= bottom)
            break;
        if (!directories.isRead(row))
            directories.probe(row);
    }
}
