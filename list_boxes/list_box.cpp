#include "list_boxes/list_box.h"

#include "list_boxes/line_widths.h"

#include <QScrollBar>

ListBox::ListBox(QWidget* parent)
    : ListBox(ScrollRange::ToLastPage, parent)
{}

ListBox::ListBox(ScrollRange range, QWidget* parent)
    : RowListView(parent)
    , range(range)
{
    setModel(&lines);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (range == ScrollRange::ToLastEntry) {
        // A bar that came and went with the range would change the view's size,
        // which changes the range again.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
}

void ListBox::addItem(const QString& entry)
{
    LineList one;
    one.append(QStringView(entry));
    addItems(one);
}

void ListBox::addItems(const LineList& entries)
{
    addItems(LineChain(entries), LineWidths(font()).widest(entries));
}

void ListBox::addItems(const LineChain& entries, int widest)
{
    widen(widest);
    lines.append(entries);
}

void ListBox::clear()
{
    widestLine = 0;
    setTextWidth(0);
    lines.clear();
}

void ListBox::widen(int widest)
{
    widestLine = std::max(widestLine, widest);
    setTextWidth(widestLine);
}

void ListBox::replaceAll(const LineList& entries, int widest)
{
    widestLine = widest;
    setTextWidth(widest);
    lines.replaceAll(LineChain(entries));
}

QString ListBox::list(qsizetype index) const
{
    if (index < 0 || index >= listCount())
        return {};
    return lines.lines().text(index);
}

qsizetype ListBox::listCount() const
{
    return lines.lines().size();
}

void ListBox::setTopIndex(qsizetype index)
{
    if (index < 0 || index >= listCount())
        return;
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(static_cast<int>(index));
}

qsizetype ListBox::topIndex() const
{
    return verticalScrollBar()->value();
}

void ListBox::refresh()
{
    viewport()->update();
}

void ListBox::focusInEvent(QFocusEvent* event)
{
    // The keyboard starts at the first entry in view, not at the first entry
    // of the list, which may lie far above: the view then keeps its place.
    if (!currentIndex().isValid()) {
        const QModelIndex firstInView = indexAt(QPoint(0, 0));
        if (firstInView.isValid())
            selectionModel()->setCurrentIndex(firstInView, QItemSelectionModel::NoUpdate);
    }
    RowListView::focusInEvent(event);
}

int ListBox::lastTopRow() const
{
    if (range == ScrollRange::ToLastEntry)
        return std::max(0, static_cast<int>(listCount()) - 1);
    return RowListView::lastTopRow();
}
