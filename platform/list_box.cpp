#include "platform/list_box.h"

#include "platform/line_widths.h"

#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Rows as wide as the widest entry, so that the list scrolls sideways to the
// end of every line: with rows of one size the view measures one row only.
class WidestRowDelegate : public QStyledItemDelegate {
public:
    WidestRowDelegate(const int& widestLine, QObject* parent)
        : QStyledItemDelegate(parent)
        , widestLine(widestLine)
    {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const int textWidth = QFontMetrics(option.font).horizontalAdvance(index.data().toString());
        size.setWidth(std::max(size.width(), size.width() - textWidth + widestLine));
        return size;
    }

private:
    const int& widestLine;
};

} // namespace

ListBox::ListBox(QWidget* parent)
    : ListBox(ScrollRange::ToLastPage, parent)
{}

ListBox::ListBox(ScrollRange range, QWidget* parent)
    : QListView(parent)
    , range(range)
{
    setModel(&lines);
    setItemDelegate(new WidestRowDelegate(widestLine, this));
    setUniformItemSizes(true); // without it every append measures every row
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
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
    addItems(std::move(one));
}

void ListBox::addItems(const LineList& entries)
{
    widen(entries);
    lines.append(entries);
}

void ListBox::addItems(LineList&& entries)
{
    widen(entries);
    lines.append(std::move(entries));
}

void ListBox::clear()
{
    widestLine = 0;
    lines.clear();
    releaseLayout();
}

void ListBox::widen(const LineList& entries)
{
    widestLine = std::max(widestLine, LineWidths(font()).widest(entries));
}

void ListBox::replaceAll(LineList entries)
{
    widestLine = LineWidths(font()).widest(entries);
    const bool shrinks = entries.size() < listCount();
    lines.replaceAll(std::move(entries));
    if (shrinks)
        releaseLayout();
}

void ListBox::releaseLayout()
{
    // The list view keeps the room it laid its longest list out in (a few
    // bytes per row) until its layout is made anew, which a change of view
    // mode does; without this a cleared list of a million entries would go on
    // holding megabytes.
    setViewMode(QListView::IconMode);
    setViewMode(QListView::ListMode);
}

QString ListBox::list(qsizetype index) const
{
    if (index < 0 || index >= lines.lines().size())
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
    QListView::focusInEvent(event);
}

void ListBox::updateGeometries()
{
    QListView::updateGeometries();
    if (range == ScrollRange::ToLastEntry)
        verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(listCount()) - 1));
}
