#pragma once

class QString;
class QWidget;

// Shows a window, brings it to the front and waits until it is the active
// window; false when it did not become active.
[[nodiscard]] bool showAndActivate(QWidget* window);

class DirectoryTreeModel;
class QModelIndex;

// The row of the directory at path, its way read into the tree first; an
// invalid index when the tree does not reach it within a few seconds.
QModelIndex revealInTree(DirectoryTreeModel& model, const QString& path);
// Waits until the tree has read all it was asked to read.
[[nodiscard]] bool waitForTreeReads(const DirectoryTreeModel& model);
