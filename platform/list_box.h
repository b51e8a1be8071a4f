#pragma once

#include "platform/lines_model.h"

#include <QListView>

// An unsorted, single-selection list of text entries. It scrolls sideways to
// the end of its widest entry, and an entry's full text is its tooltip.
class ListBox : public QListView {
    Q_OBJECT

public:
    // How far the list scrolls: until its last page shows, or until its last
    // entry stands first in view, so that setTopIndex can put it there.
    enum class ScrollRange { ToLastPage, ToLastEntry };

    explicit ListBox(QWidget* parent = nullptr);
    explicit ListBox(ScrollRange range, QWidget* parent = nullptr);

    void addItem(const QString& entry);
    void addItems(const LineList& entries);
    void addItems(LineList&& entries);
    void clear();
    // The entry at index, or "" at or past the end.
    QString list(qsizetype index) const;
    qsizetype listCount() const;
    const LineList& entries() const { return lines.lines(); }

    // Scrolls so that the entry at index is the first one visible.
    void setTopIndex(qsizetype index);
    qsizetype topIndex() const;
    void refresh();

protected:
    void replaceAll(LineList entries);
    void focusInEvent(QFocusEvent* event) override;
    void updateGeometries() override;

private:
    void widen(const LineList& entries);
    void releaseLayout();

    LinesModel lines;
    ScrollRange range;
    int widestLine = 0; // pixels
};
