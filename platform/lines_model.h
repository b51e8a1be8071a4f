#pragma once

#include "files/line_list.h"

#include <QAbstractListModel>

// A list of text lines for a list view. Appending a batch is one row insertion,
// so a million lines cost one layout, not a million; a line is decoded only
// when its row is shown.
// An entry as its row shows it: decoded, a line break as its symbol, and no
// more than its first longestShownEntry bytes, then an ellipsis. Laying out a
// longer line each time its row is painted would freeze the window, and no
// screen shows more of it.
constexpr qsizetype longestShownEntry = 32768; // 32 KiB
QString shownEntry(QByteArrayView line);

class LinesModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    // The list view asks for every row's index each time it lays the list out.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const LineList& lines() const { return entries; }
    void append(const LineList& batch);
    void append(LineList&& batch);
    void replaceAll(LineList replacement);
    void clear();

private:
    LineList entries;
};
