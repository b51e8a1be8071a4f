/*
 * Places every row by arithmetic instead of layout: the vertical scroll bar's value is the number
 * of the row first in view, and a row's rectangle, the row under a point, the rows to paint and
 * the rows a rubber band covers all follow from that number and one row height. updateGeometries
 * sets the bar's range from the virtual lastTopRow, and scrollContentsBy and verticalOffset turn
 * row steps into pixels. The row height is measured once and kept in knownRowHeight until a font
 * or style change clears it. Each row is painted through the item delegate, with a focus mark
 * drawn over the current row, or around an empty view that has the focus.
 */
#include "list_boxes/row_list_view.h"

#include "list_boxes/focus_mark.h"
#include "list_boxes/line_widths.h"
#include "list_boxes/scroll_bar_strips.h"
#include "list_boxes/shown_part.h"

#include <QAccessible>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

RowListView::RowListView(QWidget* parent)
    : QListView(parent)
{
    // Makes the vertical bar count rows, not pixels, which every method here relies on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Sideways the bar counts pixels: its range is the row width less the viewport's.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    paintScrollBarsInStrips(*this);
    setItemDelegate(new ShownPartDelegate(this));
}

void RowListView::setTextWidth(int pixels)
{
    // An unchanged width costs no geometry update and no full repaint, as with a batch that widens
    // nothing.
    if (pixels == textWidth)
        return;
    textWidth = pixels;
    updateGeometries();
    viewport()->update();
}

int RowListView::rowHeight() const
{
    if (knownRowHeight == 0) {
        // A row of text in the view's font, as the style sizes an item's text.
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.features |= QStyleOptionViewItem::HasDisplay;
        option.text = QStringLiteral("Xg");
        const QSize size = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, {}, this);
        // At least 1, so that rowsInView, rowAtOffset and paintEvent never divide by zero.
        knownRowHeight = std::max(1, size.height());
    }
    return knownRowHeight;
}

int RowListView::rowsInView() const
{
    // A viewport 100 pixels high with 16-pixel rows fits 6: the partial seventh row is not
    // counted, and a viewport lower than one row still counts 1.
    return std::max(1, viewport()->height() / rowHeight());
}

int RowListView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int RowListView::rowWidth() const
{
    return textWidth + rowTextMargins(this);
}

qint64 RowListView::rowAtOffset(int y) const
{
    const int height = rowHeight();
    // Rounds down, not toward zero, so a point above the viewport falls in a row above the first
    // in view: with 16-pixel rows, y = -1 and y = -16 give -1, y = -17 gives -2. The sum is
    // 64-bit, so a value near the int limit cannot overflow.
    const int rowsDown = y >= 0 ? y / height : -((-y + height - 1) / height);
    return static_cast<qint64>(verticalScrollBar()->value()) + rowsDown;
}

int RowListView::rowAt(int y) const
{
    const qint64 row = rowAtOffset(y);
    // Any row before the first or past the last gives -1.
    return row >= 0 && row < rowCount() ? static_cast<int>(row) : -1;
}

QModelIndex RowListView::indexOfRow(int row) const
{
    // A negative row, as rowAt gives where no row is, yields an invalid index without asking the
    // model.
    return row >= 0 && model() ? model()->index(row, modelColumn(), rootIndex()) : QModelIndex();
}

// QListView's own steps are passed over where they would place every row or
// ask where it placed one: here a row's place follows from its number.

void RowListView::doItemsLayout()
{
    // Nothing to lay out: only the scroll bars follow the number of rows.
    QAbstractItemView::doItemsLayout(); // NOLINT(bugprone-parent-virtual-call)
}

int RowListView::lastTopRow() const
{
    // With 100 rows and 6 in view this is 94, so the last page shows rows 94 to 99; with fewer
    // rows than fit it is 0.
    return std::max(0, rowCount() - rowsInView());
}

void RowListView::updateGeometries()
{
    // The range is set once: a range set short and then widened would have
    // moved the view up meanwhile.
    const int fit = rowsInView();
    // lastTopRow is virtual: a subclass may let the view scroll further than the last page.
    verticalScrollBar()->setRange(0, lastTopRow());
    verticalScrollBar()->setPageStep(fit);
    verticalScrollBar()->setSingleStep(1);
    const int width = viewport()->width();
    // Text 900 pixels wide with 8 pixels of margins, in a viewport 300 wide, scrolls from 0 to
    // 608.
    horizontalScrollBar()->setRange(0, std::max(0, rowWidth() - width));
    horizontalScrollBar()->setPageStep(width);
    // An arrow step sideways is about one character.
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
    QAbstractItemView::updateGeometries(); // NOLINT(bugprone-parent-virtual-call)
}

int RowListView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int RowListView::verticalOffset() const
{
    // With millions of rows the pixel offset outgrows int, so it is computed in 64 bits and
    // capped.
    const qint64 offset = static_cast<qint64>(verticalScrollBar()->value()) * rowHeight();
    return static_cast<int>(std::min<qint64>(offset, INT_MAX));
}

QRect RowListView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn())
        return {};
    // The row distance times the height can overflow int, so it is computed in 64 bits and then
    // clamped to half of int's range, which leaves room for the rectangle's bottom, its top plus
    // the height.
    const qint64 top =
        static_cast<qint64>(index.row() - verticalScrollBar()->value()) * rowHeight();
    const int clampedTop = static_cast<int>(std::clamp<qint64>(top, INT_MIN / 2, INT_MAX / 2));
    // At least as wide as the viewport, so a selected row's highlight spans the view even where
    // its text is short.
    return {-horizontalOffset(), clampedTop, std::max(rowWidth(), viewport()->width()),
            rowHeight()};
}

QModelIndex RowListView::indexAt(const QPoint& point) const
{
    // Only the height counts: a point anywhere across a row hits it.
    return indexOfRow(rowAt(point.y()));
}

void RowListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.parent() != rootIndex())
        return;
    const int row = index.row();
    const int top = verticalScrollBar()->value();
    const int fit = rowsInView();
    int wanted = top;
    // EnsureVisible scrolls only for a row outside the view: one above goes to the top; one below
    // goes to the bottom, as row 20 with rows 10 to 15 in view gives a top of 15.
    if (hint == PositionAtTop || (hint == EnsureVisible && row < top))
        wanted = row;
    else if (hint == PositionAtBottom || (hint == EnsureVisible && row >= top + fit))
        wanted = row - fit + 1;
    else if (hint == PositionAtCenter)
        wanted = row - fit / 2;
    // The scroll bar clamps the value to its range, so a centred early row, with a negative top,
    // leaves the view at 0.
    verticalScrollBar()->setValue(wanted);
}

QModelIndex RowListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = rowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    // Without a current row the keyboard starts at the first row in view.
    if (!current.isValid())
        return indexOfRow(std::max(0, verticalScrollBar()->value()));
    const int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        return indexOfRow(std::max(0, row - 1));
    case MoveDown:
    case MoveNext:
        return indexOfRow(std::min(rows - 1, row + 1));
    case MovePageUp:
        // A page is the rows that fit whole; the move stops at the first or last row.
        return indexOfRow(std::max(0, row - rowsInView()));
    case MovePageDown:
        return indexOfRow(std::min(rows - 1, row + rowsInView()));
    case MoveHome:
        return indexOfRow(0);
    case MoveEnd:
        return indexOfRow(rows - 1);
    case MoveLeft:
    // Sideways keys leave the current row as it is.
    case MoveRight:
        break;
    }
    return current;
}

void RowListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    const QRect area = rect.normalized();
    // The band's rows are clamped to rows that exist; a band outside them leaves first past last,
    // and the empty selection is still handed on, so that the command's clearing part applies.
    const qint64 first = std::max<qint64>(0, rowAtOffset(area.top()));
    const qint64 last = std::min<qint64>(rowCount() - 1, rowAtOffset(area.bottom()));
    QItemSelection selection;
    if (first <= last)
        selection.select(indexOfRow(static_cast<int>(first)), indexOfRow(static_cast<int>(last)));
    selectionModel()->select(selection, command);
}

QRegion RowListView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const int top = verticalScrollBar()->value();
    // Only the part of each range near the view is united into one rectangle, so a range of
    // millions of rows costs two visualRect calls.
    const int bottom = top + rowsInView();
    for (const QItemSelectionRange& range : selection) {
        const int first = std::max(range.top(), top);
        const int last = std::min(range.bottom(), bottom);
        if (first <= last)
            region += visualRect(indexOfRow(first)).united(visualRect(indexOfRow(last)));
    }
    return region;
}

void RowListView::scrollContentsBy(int dx, int dy)
{
    // A vertical step is a number of rows.
    const qint64 pixels = static_cast<qint64>(dy) * rowHeight();
    // dy counts rows: a move of a viewport's height or more repaints it all, and a shorter one
    // moves the pixels already painted.
    if (std::abs(pixels) >= viewport()->height())
        viewport()->update();
    else
        viewport()->scroll(isRightToLeft() ? -dx : dx, static_cast<int>(pixels));
}

void RowListView::paintEvent(QPaintEvent* event)
{
    if (!itemDelegate())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    // An empty list has no row to mark: the focus frames the list instead.
    if (rowCount() == 0 && hasFocus())
        drawFocusMark(painter, viewport()->rect().adjusted(1, 1, -1, -1), palette());
    const QRect area = event->rect();
    // The exposed area's top is clamped to the viewport, so that its first row is one in view.
    const int first = rowAt(std::max(0, area.top()));
    if (first < 0)
        return;
    // The area's height in rows, plus one for a row cut at either end: an area 100 pixels high
    // with 16-pixel rows paints from first to first + 7.
    const int last = std::min(rowCount() - 1, first + area.height() / rowHeight() + 1);
    for (int row = first; row <= last; ++row)
        paintRow(painter, option, indexOfRow(row));
}

void RowListView::paintRow(QPainter& painter, QStyleOptionViewItem option, const QModelIndex& index)
{
    // option comes by value, so each row's state starts from the view's and no flag carries over
    // to the next row.
    option.rect = visualRect(index);
    if (selectionModel() && selectionModel()->isSelected(index))
        option.state |= QStyle::State_Selected;
    if ((hasFocus() || viewport()->hasFocus()) && index == currentIndex())
        option.state |= QStyle::State_HasFocus;
    // Hover is found from where the cursor is at each paint.
    if (viewport()->underMouse() && index == indexAt(viewport()->mapFromGlobal(QCursor::pos())))
        option.state |= QStyle::State_MouseOver;
    itemDelegateForIndex(index)->paint(&painter, option, index);
    // Drawn after the delegate, so that the mark lies over the row's highlight.
    if (option.state & QStyle::State_HasFocus)
        drawFocusMark(painter, option.rect, palette());
}

// The focus frame of an empty list comes and goes with the focus.
void RowListView::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    viewport()->update();
}

void RowListView::focusOutEvent(QFocusEvent* event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}

// Screen readers are told which row became current or selected by its number,
// as QListView tells them by the row's place in its own layout.
void RowListView::tellScreenReaders(QAccessible::Event event, const QModelIndex& index)
{
    if (!QAccessible::isActive() || !index.isValid())
        return;
    QAccessibleEvent told(this, event);
    // The child is the row's number.
    told.setChild(index.row());
    QAccessible::updateAccessibility(&told);
}

void RowListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Only a view with the focus speaks of its current row.
    if (hasFocus())
        tellScreenReaders(QAccessible::Focus, current);
    QAbstractItemView::currentChanged(current, previous); // NOLINT(bugprone-parent-virtual-call)
}

void RowListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    const QModelIndexList chosen = selected.indexes();
    // Only the first selected row is told.
    if (!chosen.isEmpty())
        tellScreenReaders(QAccessible::Selection, chosen.first());
    QAbstractItemView::selectionChanged( // NOLINT(bugprone-parent-virtual-call)
        selected, deselected);
}

void RowListView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        knownRowHeight = 0;
    QListView::changeEvent(event);
}
