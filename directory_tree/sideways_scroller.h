#pragma once

#include "list_boxes/line_widths.h"

#include <QHash>
#include <QModelIndex>

#include <optional>

class DepthWindow;
class DirectoryTreeModel;
class QTreeView;

// The directory tree's sideways scrolling: its one column as wide as its widest
// shown row, measured as the lists measure their rows (in 1/64 pixels), and
// the current row kept in view sideways.
class SidewaysScroller {
public:
    SidewaysScroller(QTreeView& view, const DirectoryTreeModel& directories,
                     const DepthWindow& depth);

    // The rows shown changed: the column's width is found again when needed.
    void markWidthOutdated() { widthOutdated = true; }
    // The rows below another root show other texts (their whole paths).
    void forgetChildWidths();
    // The font or style changed: every width is measured again.
    void forgetMeasure();
    void updateColumnWidthIfOutdated();
    // Scrolls sideways so that the row at index shows, from where the view was
    // scrolled before it scrolled up or down to it.
    void scrollTo(const QModelIndex& index, int scrolledBefore);

private:
    void updateColumnWidth();
    int widestRowBelow(const QModelIndex& top);
    int widestChildText(const QModelIndex& parent);
    int rowTextWidth(const QModelIndex& index);
    LineWidths& widths();

    QTreeView& view;
    const DirectoryTreeModel& directories;
    const DepthWindow& depth;
    bool widthOutdated = true;
    QHash<quint64, int> childTextWidths; // by the model's childrenVersion
    std::optional<LineWidths> rowWidths; // for the font in use
};
