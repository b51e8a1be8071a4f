#pragma once

#include "platform/directory_tree_model.h"

#include <QTreeView>

// The directory list: a tree of directories, expanded down to the directory it
// is at. A click on a directory (or Space on the current one) is reported as
// directoryClicked; opening one (double-click or Enter) moves the list there.
class DirectoryTree : public QTreeView {
    Q_OBJECT

public:
    explicit DirectoryTree(QWidget* parent = nullptr);

    // The directory the list is at.
    QString path() const { return currentPath; }
    // Moves the list to directory; "" reads the shown directories again in place.
    void setPath(const QString& directory);
    // The full path of the current directory: the one clicked last, or the path
    // shown after setPath.
    QString currentDirectory() const;

signals:
    void directoryClicked(const QString& directory);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild(const QString& focus, const QString& current);
    QStringList expandedPaths() const;
    void expandTo(const QModelIndex& index);

    DirectoryTreeModel directories;
    QString currentPath;
};
