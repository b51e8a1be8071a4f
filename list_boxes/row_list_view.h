#pragma once

#include <QAccessible>
#include <QListView>

// A list view that places its rows from one row height instead of laying each
// row out: where a row is follows from its number, so a list of millions of
// rows costs nothing to place, neither in time on the window's thread nor in
// memory. Rows are as wide as the widest text (setTextWidth) with the style's
// margins, or as the view where that is wider. It stays a QListView, so that
// screen readers find a list with its items.
class RowListView : public QListView {
    Q_OBJECT

public:
    explicit RowListView(QWidget* parent = nullptr);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;

protected:
    // The width of the widest row's text, in pixels.
    void setTextWidth(int pixels);
    int rowHeight() const;
    // Rows that fit in the view whole, at least one.
    int rowsInView() const;
    int rowCount() const;
    // The row that stands first in view when the view is scrolled down to the
    // end: by default the first of the last page.
    virtual int lastTopRow() const;

    void updateGeometries() override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int rowWidth() const;
    // The row at a height in the viewport: any number, or -1 where no row is.
    qint64 rowAtOffset(int y) const;
    int rowAt(int y) const;
    QModelIndex indexOfRow(int row) const;
    void paintRow(QPainter& painter, QStyleOptionViewItem option, const QModelIndex& index);
    void tellScreenReaders(QAccessible::Event event, const QModelIndex& index);

    int textWidth = 0;
    mutable int knownRowHeight = 0; // 0 until measured for the font and style in use
};
