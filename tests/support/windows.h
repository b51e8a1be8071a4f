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

class QTreeView;

// Whether the view draws an expand mark before the row: a pixel in the mark's
// place that differs from the place's background. A tree view keeps its own
// idea of which rows have children, and that is what the user sees.
bool drawsExpandMark(QTreeView& tree, const QModelIndex& row);
