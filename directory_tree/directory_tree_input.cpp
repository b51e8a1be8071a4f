// The directory tree's keys and mouse: Space and a click report a directory,
// Enter and a double-click open one, Left and Right expand and collapse at any
// depth, and the expand mark's place belongs to the mark.
#include "directory_tree/directory_tree.h"
#include "window_runtime/busy_work.h"
#include "window_runtime/commands.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

bool isEnterKey(const QEvent* event)
{
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

bool isInputAfterOpen(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        return !isEnterKey(event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

} // namespace

void DirectoryTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (current.isValid())
        lastCurrent = directories.pathOf(current);
    if (!revealing && previous.isValid())
        currentMovedByUser = true;
    if (!revealing && (currentChosen || currentMovedByUser))
        keepRootNear(current);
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
        openLater(current);
        return;
    }
    QTreeView::keyPressEvent(event);
}

void DirectoryTree::clickRow(const QModelIndex& index)
{
    setCurrentIndex(index); // a mouse press has made it current already
    recheckFromUser(index, false);
    emit directoryClicked(directories.pathOf(index));
}

void DirectoryTree::expandRow(const QModelIndex& index)
{
    if (isExpanded(index) || !directories.hasChildren(index))
        return;
    expandForUser(index);
    scrollTo(index);
}

void DirectoryTree::collapseRow(const QModelIndex& index)
{
    if (isExpanded(index))
        collapse(index);
}

void DirectoryTree::openLater(const QModelIndex& index)
{
    // A held key queues presses faster than a large directory opens: only the
    // last one queued is acted on. Any other input waits until it is open.
    pendingOpen = directories.pathOf(index);
    if (!openTimer.isActive())
        qApp->installEventFilter(this);
    openTimer.start();
}

void DirectoryTree::openPending()
{
    openTimer.stop();
    qApp->removeEventFilter(this);
    // One open command at a time: it opens the directory asked for last
    // before it runs.
    if (std::exchange(openGiven, true))
        return;
    commands::give([tree = QPointer(this)] {
        if (!tree)
            return;
        tree->openGiven = false;
        tree->moveTo(tree->pendingOpen);
    });
}

bool DirectoryTree::eventFilter(QObject* watched, QEvent* event)
{
    // Any other input comes after the open: it is given first.
    if (openTimer.isActive() && isInputAfterOpen(event))
        openPending();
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
            expandForUser(current);
            scrollTo(current);
            return current;
        }
        if (!directories.hasChildren(current))
            recheckFromUser(current, true);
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
        keepRootNear(current.parent()); // the root itself: it moves up
        return current.parent();
    }
    return current;
}

bool DirectoryTree::isInExpandMarkPlace(const QPoint& point, QModelIndex* row) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return false;
    const QRect item = visualRect(index); // starts after the row's indentation
    const int markLeft = isRightToLeft() ? item.right() + 1 : item.left() - indentation();
    if (row)
        *row = index;
    return QRect(markLeft, item.top(), indentation(), item.height()).contains(point);
}

void DirectoryTree::toggleExpanded(const QModelIndex& index)
{
    if (isExpanded(index))
        collapse(index);
    else if (directories.hasChildren(index))
        expandForUser(index);
}

void DirectoryTree::expandForUser(const QModelIndex& index)
{
    expand(index);
    // The view would ask for its rows only when it lays them out.
    if (directories.canFetchMore(index))
        directories.fetchMore(index);
    // A directory not read yet is read now. Waiting for it is a command, so
    // that Esc can leave it and what was asked before comes first; keys given
    // meanwhile act at once on what the tree shows.
    const QPersistentModelIndex row(index);
    if (!directories.isListingUnderWay(row))
        return;
    commands::give([tree = QPointer(this), row] {
        if (tree)
            tree->waitForListing(row);
    });
}

void DirectoryTree::waitForListing(const QPersistentModelIndex& row)
{
    const busy::Ending ending = busy::waitUntil(
        [this, row] { return !row.isValid() || !directories.isListingUnderWay(row); });
    if (ending == busy::Ending::Answered || !row.isValid())
        return;
    collapse(row); // not opened after all; its rows show if it answers later
    if (ending != busy::Ending::Closing)
        emit waitLeft(directories.pathOf(row), ending);
}

void DirectoryTree::mousePressEvent(QMouseEvent* event)
{
    // The expand mark's place belongs to the mark whether it is drawn or not,
    // so a mark that vanishes under the pointer (its directory turned out to
    // have no subdirectories) never turns a second click into a row click.
    QModelIndex row;
    mouseSwallowed = isInExpandMarkPlace(event->position().toPoint(), &row);
    if (!mouseSwallowed) {
        QTreeView::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton)
        toggleExpanded(row);
    event->accept();
}

void DirectoryTree::mouseReleaseEvent(QMouseEvent* event)
{
    if (std::exchange(mouseSwallowed, false)) {
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void DirectoryTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (isInExpandMarkPlace(event->position().toPoint())) {
        mouseSwallowed = true;
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void DirectoryTree::mouseMoveEvent(QMouseEvent* event)
{
    if (mouseSwallowed) {
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}
