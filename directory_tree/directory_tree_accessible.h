#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPersistentModelIndex>

class DirectoryTree;

// The directory tree as a screen reader finds it: a tree whose children are
// its column's header, then its shown rows in the order they are shown (the
// numbering the view itself uses when it reports the current row), each a
// DirectoryRowAccessible. Qt's own tree rows offer only "Toggle", which here
// would select a row without choosing it.
class DirectoryTreeAccessible : public QAccessibleWidget {
public:
    explicit DirectoryTreeAccessible(DirectoryTree* tree);
    ~DirectoryTreeAccessible() override;
    DirectoryTreeAccessible(const DirectoryTreeAccessible&) = delete;
    DirectoryTreeAccessible& operator=(const DirectoryTreeAccessible&) = delete;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // The child that stands for a shown row; null for a row not shown.
    QAccessibleInterface* rowInterface(const QModelIndex& index) const;

private:
    DirectoryTree* tree() const;
    const QList<QModelIndex>& shownRows() const;
    int shownPosition(const QModelIndex& index) const;
    QAccessibleInterface* header() const;
    void forgetShownRows();
    void forgetRowsGone();

    QList<QMetaObject::Connection> connections;
    mutable QList<QModelIndex> rows;           // in view order, below the view's root
    mutable QHash<const void*, int> positions; // by a row's node: made when asked
    mutable QPersistentModelIndex rowsRoot;
    mutable bool rowsCurrent = false;
    mutable QHash<const void*, QAccessible::Id> rowIds; // by a row's node
    mutable QAccessible::Id headerId = 0;
};

// Has every DirectoryTree described by a DirectoryTreeAccessible.
void installDirectoryTreeAccessibility();
