#pragma once

#include "directory_tree/busy_pointer.h"
#include "directory_tree/depth_window.h"
#include "directory_tree/directory_tree_model.h"
#include "directory_tree/expand_mark_clicks.h"
#include "directory_tree/pending_open.h"
#include "directory_tree/sideways_scroller.h"
#include "directory_tree/user_expansions.h"
#include "window_runtime/busy_work.h"

#include <QTimer>
#include <QTreeView>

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
    void revealPath(const QModelIndex& index);
    void refreshNewlyExpanded(const QModelIndex& index);
    void checkNewlyExpanded();

    void markWidthOutdated() { sideways.markWidthOutdated(); }
    void probeVisibleRows();

    DirectoryTreeModel directories;
    DepthWindow depth;         // how much of a deep way is laid out at once
    SidewaysScroller sideways; // the column's width and the current row in view sideways
    QString currentPath;
    QString startMessage;
    UserExpansions userExpansions; // the expansions the user asks for
    ExpandMarkClicks markClicks;   // the clicks that belong to an expand mark
    BusyPointer busyPointer;       // while a directory the user opened is read
    PendingOpen pendingOpen; // the directory Enter opens once the presses before it are handled
    QTimer expandedTimer;
    // Directories on the way being revealed that answered, expanded together
    // a few times a second: each expansion lays out every row shown.
    QList<QPersistentModelIndex> reachedToExpand;
    QTimer reachedTimer;
    QString lastCurrentPath; // where the current row was
    // The current row is one the list or the user chose, not one the view
    // took on its own while the way to the start was still being read.
    bool currentChosen = false;
    bool currentMovedByUser = false;
    QList<QPersistentModelIndex> newlyExpanded;
    bool revealing = false;      // expansions come from setPath, not the user
    bool revealWhenShown = true; // bring the current row into view once laid out
};
