#pragma once

#include "list_boxes/lines_model.h"
#include "list_boxes/row_list_view.h"

// An unsorted, single-selection list of text entries. It scrolls sideways to
// the end of its widest entry, and an entry's full text is its tooltip.
class ListBox : public RowListView {
    Q_OBJECT

public:
    // How far the list scrolls: until its last page shows, or until its last
    // entry stands first in view, so that setTopIndex can put it there.
    enum class ScrollRange { ToLastPage, ToLastEntry };

    explicit ListBox(QWidget* parent = nullptr);
    explicit ListBox(ScrollRange range, QWidget* parent = nullptr);

    void addItem(const QString& entry);
    // Appends entries, measuring them here.
    void addItems(const LineList& entries);
    // Appends entries measured already: widest is the width of the widest one
    // in this list's font, in pixels (see LineWidths).
    void addItems(const LineChain& entries, int widest);
    void clear();
    // The entry at index, or "" at or past the end.
    QString list(qsizetype index) const;
    qsizetype listCount() const;
    const LineChain& entries() const { return lines.lines(); }

    // Scrolls so that the entry at index is the first one visible.
    void setTopIndex(qsizetype index);
    qsizetype topIndex() const;
    void refresh();

protected:
    void replaceAll(const LineList& entries, int widest);
    void focusInEvent(QFocusEvent* event) override;
    int lastTopRow() const override;

private:
    void widen(int widest);

    LinesModel lines;
    ScrollRange range;
    int widestLine = 0; // pixels
};
