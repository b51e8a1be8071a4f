#pragma once

#include <QModelIndex>
#include <QPoint>

class QTreeView;

// The clicks that belong to a row's expand mark. The mark's place belongs to
// the mark whether it is drawn or not, so a mark that vanishes under the
// pointer (its directory turned out to have no subdirectories) never turns a
// second click into a row click; a press there owns the rest of its click.
class ExpandMarkClicks {
public:
    explicit ExpandMarkClicks(const QTreeView& view);

    // A press at point: whether it is on a mark's place, and then whose (row).
    bool takePress(const QPoint& point, QModelIndex* row);
    bool takeDoubleClick(const QPoint& point);
    // Whether the click under way began on a mark's place.
    bool ownsClick() const { return clickOwned; }
    // The same, as the click ends.
    bool takeRelease();

private:
    bool isInMarkPlace(const QPoint& point, QModelIndex* row = nullptr) const;

    const QTreeView& view;
    bool clickOwned = false;
};
