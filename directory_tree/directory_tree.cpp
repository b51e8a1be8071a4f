#include "directory_tree/directory_tree.h"

#include "directory_tree/directory_tree_accessible.h"
#include "files/directory_reader.h"
#include "files/name_codec.h"
#include "window_runtime/busy_work.h"
#include "window_runtime/commands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>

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
    installDirectoryTreeAccessibility();
    setUpTimers();
    connectViewSignals();
    connectModelSignals();

    const StartDirectory start = findStartDirectory();
    startMessage = startMessageFor(start);
    directories.setStartPath(start.path);
    startAt(start.path);
}

void DirectoryTree::setUpTimers()
{
    for (QTimer* timer : {&openTimer, &expandedTimer}) {
        timer->setSingleShot(true);
        timer->setInterval(0);
    }
    connect(&openTimer, &QTimer::timeout, this, [this] { openPending(); });
    connect(&expandedTimer, &QTimer::timeout, this, &DirectoryTree::checkNewlyExpanded);
    reachedTimer.setSingleShot(true);
    reachedTimer.setInterval(100);
    connect(&reachedTimer, &QTimer::timeout, this, &DirectoryTree::expandReachedNow);
    busyPointerTimer.setSingleShot(true);
    busyPointerTimer.setInterval(100);
    connect(&busyPointerTimer, &QTimer::timeout, this,
            [this] { viewport()->setCursor(Qt::BusyCursor); });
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
            &DirectoryTree::expandWhenAsked);
    // A current row whose directory went away leaves its nearest ancestor
    // current, whenever the reading that found it gone answers.
    connect(&directories, &QAbstractItemModel::layoutChanged, this, [this] {
        if (!currentIndex().isValid() && !lastCurrent.isEmpty())
            setCurrentIndex(directories.nearestIndexForPath(lastCurrent));
    });
    connect(&directories, &QAbstractItemModel::rowsInserted, this, &DirectoryTree::expandWhenAsked);
    connect(&directories, &QAbstractItemModel::dataChanged, this, &DirectoryTree::expandWhenAsked);
    connect(&directories, &DirectoryTreeModel::readingForUserChanged, this,
            &DirectoryTree::showReadingForUser);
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
    directories.reveal(
        directory, [this](const QModelIndex& reached) { expandReached(reached); },
        [this, directory](const QModelIndex& found) {
            // Where the user has moved on meanwhile, the current row stays.
            if (currentPath == directory && !currentMovedByUser)
                arriveAt(directory, found);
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
    reached.append(index);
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
    keepRootNearLastOf(reached);
    for (const QPersistentModelIndex& index : std::exchange(reached, {})) {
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
    keepRootNear(index);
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

void DirectoryTree::recheckFromUser(const QModelIndex& index, bool expandWhenMarked)
{
    // A directory may have gained subdirectories since it was last looked at.
    directories.probe(index, true);
    if (expandWhenMarked)
        this->expandWhenMarked = index;
}

void DirectoryTree::expandWhenAsked()
{
    if (!expandWhenMarked.isValid())
        return;
    const QModelIndex asked = std::exchange(expandWhenMarked, {});
    if (asked == currentIndex() && directories.hasChildren(asked) && !isExpanded(asked)) {
        expand(asked);
        scrollTo(asked);
    } else if (directories.isReading()) {
        expandWhenMarked = asked; // its answer has not come yet
    }
}

void DirectoryTree::showReadingForUser(bool reading)
{
    if (reading) {
        busyPointerTimer.start();
        return;
    }
    busyPointerTimer.stop();
    viewport()->unsetCursor();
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
