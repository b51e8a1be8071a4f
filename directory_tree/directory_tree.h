#pragma once

#include "directory_tree/directory_tree_model.h"
#include "list_boxes/line_widths.h"
#include "window_runtime/busy_work.h"

#include <QHash>
#include <QTimer>
#include <QTreeView>

#include <optional>

// The directory list: a tree of directories, expanded down to the directory it
// is at. A click on a directory (or Space on the current one) is reported as
// directoryClicked; opening one (double-click or Enter) moves the list there.
//
// It works alike at any depth: its one column is as wide as its widest shown
// row and scrolls sideways, and the current row is kept in view both ways, so
// keys and clicks always act on the row the user sees. A click on the expand
// mark's place only expands or collapses; it never counts as a click on the row.
class DirectoryTree : public QTreeView {
    Q_OBJECT

public:
    explicit DirectoryTree(QWidget* parent = nullptr);

    // The directory the list is at.
    QString path() const { return currentPath; }
    // Moves the list to directory, waiting until the way there has answered
    // (Esc leaves the wait; the list then stays where it was). "" reads again,
    // in place, the shown directories that changed, keeping what is expanded
    // and the scroll position; it waits only until the way to the directory
    // the list is at has answered, so that a directory that went away is not
    // the list's path.
    void setPath(const QString& directory);
    // The full path of the current directory: the one clicked last, or the path
    // shown after setPath.
    QString currentDirectory() const;
    // Once: a message for the user when the directory the program was started
    // in no longer exists (the list then starts at its nearest existing
    // ancestor); "" otherwise.
    QString takeStartMessage();

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // A row's actions as a screen reader offers them: the click's (the row
    // becomes current and is reported as clicked), and expanding or collapsing
    // it as Right and Left do.
    void clickRow(const QModelIndex& index);
    void expandRow(const QModelIndex& index);
    void collapseRow(const QModelIndex& index);

signals:
    void directoryClicked(const QString& directory);
    // The user left a wait for a directory that did not answer (Esc), or no
    // thread could be made to read it (ending says which).
    void waitLeft(const QString& directory, busy::Ending ending);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void updateGeometries() override;

private:
    void setUpTimers();
    void connectViewSignals();
    void connectModelSignals();
    void startAt(const QString& directory);
    void moveTo(const QString& directory);
    // Opening a directory (double-click, Enter) is a command: it runs after
    // those given before it.
    void openAsCommand(const QString& directory);
    void arriveAt(const QString& directory, const QModelIndex& found);
    void expandReached(const QModelIndex& index);
    void expandReachedNow();
    void refreshInPlace();
    void keepFocusThatWentAway(const QString& wasCurrent);
    void recheckFromUser(const QModelIndex& index, bool expandWhenMarked);
    void expandWhenAsked();
    void showReadingForUser(bool reading);
    void openLater(const QModelIndex& index);
    void openPending();
    void revealPath(const QModelIndex& index);
    bool isInExpandMarkPlace(const QPoint& point, QModelIndex* row = nullptr) const;
    void toggleExpanded(const QModelIndex& index);
    void expandForUser(const QModelIndex& index);
    void waitForListing(const QPersistentModelIndex& row);
    void refreshNewlyExpanded(const QModelIndex& index);
    void checkNewlyExpanded();

    // Depth: how much of a deep way is laid out at once.
    int rootLevel() const;
    int shownDepthOf(const QModelIndex& index) const;
    QModelIndex ancestorAt(QModelIndex index, int level) const;
    void keepRootNear(const QModelIndex& index);
    // The same for the last of rows that is still there.
    void keepRootNearLastOf(const QList<QPersistentModelIndex>& rows);
    void moveRootTo(const QModelIndex& root);
    void closeWayBelow(const QModelIndex& former, int level);
    QModelIndex expandedChildOf(const QModelIndex& parent) const;
    QString rowName(const QModelIndex& index) const;

    // Sideways: the column's width and the current row in view.
    void markWidthOutdated() { widthOutdated = true; }
    void updateColumnWidth();
    int widestRowBelow(const QModelIndex& parent);
    int widestChildText(const QModelIndex& parent);
    int rowTextWidth(const QModelIndex& index);
    LineWidths& widths();
    void scrollSidewaysTo(const QModelIndex& index, int scrolledBefore);
    void probeVisibleRows();

    DirectoryTreeModel directories;
    QString currentPath;
    QString startMessage;
    QTimer openTimer;
    QString pendingOpen;
    bool openGiven = false; // an open command for pendingOpen waits its turn
    QTimer expandedTimer;
    QTimer busyPointerTimer;
    // Directories on the way being revealed that answered, expanded together
    // a few times a second: each expansion lays out every row shown.
    QList<QPersistentModelIndex> reached;
    QTimer reachedTimer;
    QPersistentModelIndex expandWhenMarked; // Right on a row without a mark
    QString lastCurrent;                    // where the current row was
    // The current row is one the list or the user chose, not one the view
    // took on its own while the way to the start was still being read.
    bool currentChosen = false;
    bool currentMovedByUser = false;
    QList<QPersistentModelIndex> newlyExpanded;
    bool revealing = false;      // expansions come from setPath, not the user
    bool mouseSwallowed = false; // a press on an expand mark owns the rest of the click
    bool revealWhenShown = true; // bring the current row into view once laid out
    bool widthOutdated = true;
    QHash<quint64, int> childTextWidths; // by the model's childrenVersion
    std::optional<LineWidths> rowWidths; // for the font in use
};
