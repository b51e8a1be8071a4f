#include "platform/list_box.h"

#include <QScrollBar>

ListBox::ListBox(QWidget* parent, ScrollRange range)
    : QListView(parent)
    , range(range)
{
    setModel(&lines);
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
    lines.append(one);
}

void ListBox::addItems(const LineList& entries)
{
    lines.append(entries);
}

void ListBox::addItems(LineList&& entries)
{
    lines.append(std::move(entries));
}

void ListBox::clear()
{
    lines.clear();
    releaseLayout();
}

void ListBox::replaceAll(LineList entries)
{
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

void ListBox::updateGeometries()
{
    QListView::updateGeometries();
    if (range == ScrollRange::ToLastEntry)
        verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(listCount()) - 1));
}
