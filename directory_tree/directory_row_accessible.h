#pragma once

#include <QAccessibleInterface>
#include <QPersistentModelIndex>
#include <QPointer>

class DirectoryTree;

// One shown row of the directory tree as a screen reader finds it: a tree item
// named by its text, whose default action is the click's ("Press": the
// directory is transferred), with "Expand" or "Collapse" beside it where the
// row can be expanded or is. Actions run once the screen reader's call has
// been answered, as input would, so a slow folder never holds up the caller.
class DirectoryRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    DirectoryRowAccessible(DirectoryTree* tree, const QModelIndex& row);

    static QString expandAction();
    static QString collapseAction();

    const QPersistentModelIndex& modelIndex() const { return row; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString& action) const override;
    QString localizedActionName(const QString& action) const override;
    QString localizedActionDescription(const QString& action) const override;

private:
    bool canExpand() const;

    QPointer<DirectoryTree> tree;
    QPersistentModelIndex row;
};
