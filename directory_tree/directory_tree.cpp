#include "directory_tree/directory_tree.h"

#include "directory_tree/directory_tree_accessible.h"
#include "files/directory_reader.h"
#include "files/name_codec.h"
#include "list_boxes/focus_mark.h"
#include "list_boxes/scroll_bar_strips.h"
#include "window_runtime/busy_work.h"
#include "window_runtime/commands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace {

QString startMessageFor(const StartDirectory& start)
{
    if (!start.workingDirectoryRemoved)
        return {};
    if (start.removedDirectory.isEmpty())
        return QCoreApplication::translate(
                   "DirectoryTree", "The directory the program was started in could not be found. "
                                    "The directory list starts at %1.")
            .arg(quotedName(start.path));
    return QCoreApplication::translate(
               "DirectoryTree", "The directory the program was started in, %1, no longer exists. "
                                "The directory list starts at its nearest existing ancestor, %2.")
        .arg(quotedName(start.removedDirectory), quotedName(start.path));
}

} // namespace

DirectoryTree::DirectoryTree(QWidget* parent)
    : QTreeView(parent)
    , depth(
          *this, directories, [this] { scheduleDelayedItemsLayout(); },
          [this] { sideways.forgetChildWidths(); })
    , sideways(*this, directories, depth)
    , userExpansions(*this, directories, depth,
                     [this](const QString& directory, busy::Ending ending) {
                         emit waitLeft(directory, ending);
                     })
    , markClicks(*this)
    , busyPointer(*this)
    , pendingOpen(*this, [this](const QString& directory) { moveTo(directory); })
{
    setModel(&directories);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Opening a directory expands it; the view must not toggle it back.
    setExpandsOnDoubleClick(false);
    // One column as wide as the widest shown row, scrolled sideways.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    // Always there, so that a page holds as many rows near the top as deep
    // down: a bar that came with depth would make PageDown go less far.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    paintScrollBarsInStrips(*this);
    installDirectoryTreeAccessibility();
    setUpTimers();
    connectViewSignals();
    connectModelSignals();

    // Off the window's thread: the working directory may lie on a mount that
    // does not answer.
    directories.findStart([this](const StartDirectory& start) {
        startMessage = startMessageFor(start);
        startAt(start.path);
    });
}

void DirectoryTree::setUpTimers()
{
    expandedTimer.setSingleShot(true);
    expandedTimer.setInterval(0);
    connect(&expandedTimer, &QTimer::timeout, this, &DirectoryTree::checkNewlyExpanded);
    reachedTimer.setSingleShot(true);
    reachedTimer.setInterval(100);
    connect(&reachedTimer, &QTimer::timeout, this, &DirectoryTree::expandReachedNow);
}

void DirectoryTree::connectViewSignals()
{
    connect(this, &QTreeView::clicked, this, &DirectoryTree::clickRow);
    connect(this, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { openAsCommand(directories.pathOf(index)); });
    connect(this, &QTreeView::expanded, this, &DirectoryTree::refreshNewlyExpanded);
    connect(this, &QTreeView::expanded, this, &DirectoryTree::markWidthOutdated);
    connect(this, &QTreeView::collapsed, this, &DirectoryTree::markWidthOutdated);
}

void DirectoryTree::connectModelSignals()
{
    connect(&directories, &QAbstractItemModel::rowsInserted, this,
            &DirectoryTree::markWidthOutdated);
    connect(&directories, &QAbstractItemModel::layoutChanged, this,
            &DirectoryTree::markWidthOutdated);
    connect(&directories, &QAbstractItemModel::layoutChanged, this,
            [this] { userExpansions.expandWhenAsked(); });
    // A current row whose directory went away leaves its nearest ancestor
    // current, whenever the reading that found it gone answers.
    connect(&directories, &QAbstractItemModel::layoutChanged, this, [this] {
        if (!currentIndex().isValid() && !lastCurrentPath.isEmpty())
            setCurrentIndex(directories.nearestIndexForPath(lastCurrentPath));
    });
    connect(&directories, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent) {
                userExpansions.expandWhenAsked();
                userExpansions.expandReadRows(parent);
            });
    connect(&directories, &QAbstractItemModel::dataChanged, this,
            [this] { userExpansions.expandWhenAsked(); });
    connect(&directories, &DirectoryTreeModel::readingForUserChanged, this,
            [this](bool reading) { busyPointer.showReading(reading); });
}

QString DirectoryTree::currentDirectory() const
{
    const QString current =
        currentChosen || currentMovedByUser ? directories.pathOf(currentIndex()) : QString();
    return current.isEmpty() ? currentPath : current;
}

QString DirectoryTree::takeStartMessage()
{
    return std::exchange(startMessage, QString());
}

void DirectoryTree::setPath(const QString& directory)
{
    if (directory.isEmpty())
        refreshInPlace();
    else
        moveTo(directory);
}

void DirectoryTree::startAt(const QString& directory)
{
    // The window shows at once; the way to the start directory is shown as it
    // answers, however slowly the folders on it or beside it do.
    currentPath = directory;
    directories.setFocusPath(directory);
    // Where the user has moved on meanwhile, the current row stays.
    const auto arrive = [this, directory](const QModelIndex& found) {
        if (currentPath == directory && !currentMovedByUser)
            arriveAt(directory, found);
    };
    // The way is shown and the start directory made current as soon as each
    // step is reached; the directories on it are listed after, so that a
    // folder on the way or beside it that never answers holds neither up.
    // Once they are listed, the start directory is placed again among them.
    directories.reach(directory, [this, directory, arrive](const QModelIndex& found) {
        directories.reveal(directory, {}, arrive); // the way is open already
        arrive(found);
    });
}

void DirectoryTree::moveTo(const QString& directory)
{
    const QString former = currentPath;
    directories.setFocusPath(directory);
    struct Move {
        bool done = false;
        bool left = false;
        QPersistentModelIndex found;
    };
    auto move = std::make_shared<Move>();
    const auto stop = directories.reveal(
        directory,
        [this, move](const QModelIndex& reached) {
            if (!move->left)
                expandReached(reached);
        },
        [move](const QModelIndex& found) {
            move->found = found;
            move->done = true;
        });
    const busy::Ending ending = busy::waitUntil([move] { return move->done; });
    if (ending != busy::Ending::Answered) {
        move->left = true;
        stop->store(true);
        directories.setFocusPath(former);
        if (ending != busy::Ending::Closing)
            emit waitLeft(directory, ending);
        return;
    }
    arriveAt(directory, move->found);
}

void DirectoryTree::openAsCommand(const QString& directory)
{
    commands::give([tree = QPointer(this), directory] {
        if (tree)
            tree->moveTo(directory);
    });
}

void DirectoryTree::expandReached(const QModelIndex& index)
{
    reachedToExpand.append(index);
    if (!reachedTimer.isActive())
        reachedTimer.start();
}

void DirectoryTree::expandReachedNow()
{
    reachedTimer.stop();
    const QScopedValueRollback guard(revealing, true);
    // While a layout is pending, expanding only records the expansion: the way
    // is laid out once, not once per level.
    scheduleDelayedItemsLayout();
    depth.keepRootNearLastOf(reachedToExpand);
    for (const QPersistentModelIndex& index : std::exchange(reachedToExpand, {})) {
        if (index.isValid())
            expand(index);
    }
}

void DirectoryTree::arriveAt(const QString& directory, const QModelIndex& found)
{
    expandReachedNow();
    if (!found.isValid())
        return;
    const QScopedValueRollback guard(revealing, true);
    currentPath = directories.pathOf(found);
    if (currentPath != directory) // gone: its nearest existing ancestor instead
        directories.setFocusPath(currentPath);
    revealPath(found);
}

void DirectoryTree::revealPath(const QModelIndex& index)
{
    scheduleDelayedItemsLayout();
    depth.keepRootNear(index);
    for (QModelIndex step = index; step.isValid(); step = step.parent())
        expand(step);
    setCurrentIndex(index);
    currentChosen = true;
    if (isVisible()) {
        // Laid out now, so that the scroll bars know the width of the way.
        executeDelayedItemsLayout();
        updateGeometries();
    }
    // In the middle, so that its subdirectories show below it.
    scrollTo(index, PositionAtCenter);
    revealWhenShown = !isVisible();
}

void DirectoryTree::refreshInPlace()
{
    // Nothing is shown before the start directory is known.
    if (currentPath.isEmpty() &&
        busy::waitUntil([this] { return !currentPath.isEmpty(); }) != busy::Ending::Answered)
        return;
    const QString wasCurrent = currentDirectory();
    auto focusChecked = std::make_shared<bool>(false);
    directories.refresh([this](const QModelIndex& index) { return isExpanded(index); },
                        [focusChecked] { *focusChecked = true; });
    // Only the way to the list's own directory is waited for; the rest shows
    // when it answers.
    if (busy::waitUntil([focusChecked] { return *focusChecked; }) == busy::Ending::Answered)
        keepFocusThatWentAway(wasCurrent);
}

void DirectoryTree::keepFocusThatWentAway(const QString& wasCurrent)
{
    // A directory that went away leaves its nearest remaining ancestor in its
    // place, both as the list's path and as its current row.
    if (directories.isKnownGone(currentPath)) {
        currentPath = directories.pathOf(directories.nearestIndexForPath(currentPath));
        directories.setFocusPath(currentPath);
    }
    if (!currentIndex().isValid())
        setCurrentIndex(directories.nearestIndexForPath(wasCurrent));
}

void DirectoryTree::refreshNewlyExpanded(const QModelIndex& index)
{
    if (revealing)
        return;
    // A directory shown again may have changed since it was read. Checked once
    // the expansion is done, outside the view's own layout work.
    newlyExpanded.append(index);
    expandedTimer.start();
}

void DirectoryTree::checkNewlyExpanded()
{
    const QScopedValueRollback guard(revealing, true);
    for (const QPersistentModelIndex& expanded : std::exchange(newlyExpanded, {})) {
        if (expanded.isValid() && isExpanded(expanded))
            directories.refreshBelow(
                expanded, [this](const QModelIndex& index) { return isExpanded(index); });
    }
}

void DirectoryTree::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const int scrolledBefore = horizontalScrollBar()->value();
    sideways.updateColumnWidthIfOutdated();
    QTreeView::scrollTo(index, hint);
    sideways.scrollTo(index, scrolledBefore);
}

void DirectoryTree::updateGeometries()
{
    sideways.updateColumnWidthIfOutdated();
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
        sideways.forgetMeasure();
    }
    QTreeView::changeEvent(event);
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

// The keys and mouse: Space and a click report a directory, Enter and a
// double-click open one, Left and Right expand and collapse at any depth, and
// the expand mark's place belongs to the mark.

void DirectoryTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (current.isValid())
        lastCurrentPath = directories.pathOf(current);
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
    if (current.isValid() && event->key() == Qt::Key_Asterisk) {
        // Expanding only records the expansion while a layout is pending: the
        // rows are laid out once.
        scheduleDelayedItemsLayout();
        userExpansions.expandAllBelow(current);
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
    return userExpansions.stepSideways(current, towardsChildren, stepsIntoChildren);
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
