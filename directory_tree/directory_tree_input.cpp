// The directory tree's keys and mouse: Space and a click report a directory,
// Enter and a double-click open one, Left and Right expand and collapse at any
// depth, and the expand mark's place belongs to the mark.
#include "directory_tree/directory_tree.h"

#include <QApplication>
#include <QKeyEvent>

void DirectoryTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (current.isValid())
        lastCurrent = directories.pathOf(current);
    if (!revealing && previous.isValid())
        currentMovedByUser = true;
    if (!revealing && (currentChosen || currentMovedByUser))
        depth.keepRootNear(current);
    QTreeView::currentChanged(current, previous);
}

void DirectoryTree::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && event->key() == Qt::Key_Space) {
        clickRow(current);
        return;
    }
    if (current.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        pendingOpen.request(directories.pathOf(current));
        return;
    }
    QTreeView::keyPressEvent(event);
}

void DirectoryTree::clickRow(const QModelIndex& index)
{
    setCurrentIndex(index); // a mouse press has made it current already
    userExpansions.recheck(index, false);
    emit directoryClicked(directories.pathOf(index));
}

void DirectoryTree::expandRow(const QModelIndex& index)
{
    if (isExpanded(index) || !directories.hasChildren(index))
        return;
    userExpansions.expand(index);
    scrollTo(index);
}

void DirectoryTree::collapseRow(const QModelIndex& index)
{
    if (isExpanded(index))
        collapse(index);
}

bool DirectoryTree::eventFilter(QObject* watched, QEvent* event)
{
    pendingOpen.checkInput(event);
    return QTreeView::eventFilter(watched, event);
}

QModelIndex DirectoryTree::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || (action != MoveLeft && action != MoveRight))
        return QTreeView::moveCursor(action, modifiers);
    // The view would scroll sideways instead of expanding or collapsing once
    // the tree is scrolled; here Left and Right act on the row as they do near
    // the top, and the row stays in view.
    const bool towardsChildren = (action == MoveRight) != isRightToLeft();
    const bool stepsIntoChildren =
        style()->styleHint(QStyle::SH_ItemView_ArrowKeysNavigateIntoChildren, nullptr, this);
    if (towardsChildren) {
        if (!isExpanded(current) && directories.hasChildren(current)) {
            userExpansions.expand(current);
            scrollTo(current);
            return current;
        }
        if (!directories.hasChildren(current))
            userExpansions.recheck(current, true);
        if (stepsIntoChildren && isExpanded(current) && directories.rowCount(current) > 0)
            return directories.index(0, 0, current);
        return current;
    }
    if (isExpanded(current)) {
        collapse(current);
        scrollTo(current);
        return current;
    }
    if (stepsIntoChildren && current.parent().isValid()) {
        depth.keepRootNear(current.parent()); // the root itself: it moves up
        return current.parent();
    }
    return current;
}

void DirectoryTree::mousePressEvent(QMouseEvent* event)
{
    QModelIndex row;
    if (!markClicks.takePress(event->position().toPoint(), &row)) {
        QTreeView::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton)
        userExpansions.toggle(row);
    event->accept();
}

void DirectoryTree::mouseReleaseEvent(QMouseEvent* event)
{
    if (markClicks.takeRelease()) {
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void DirectoryTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (markClicks.takeDoubleClick(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void DirectoryTree::mouseMoveEvent(QMouseEvent* event)
{
    if (markClicks.ownsClick()) {
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}
