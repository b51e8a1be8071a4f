#pragma once

#include "files/line_chain.h"

#include <QAbstractListModel>

// An entry as its row shows it: decoded, a line break as its symbol, and no
// more than its first longestShownEntry bytes, then an ellipsis. Laying out a
// longer line each time its row is painted would freeze the window, and no
// screen shows more of it.
constexpr qsizetype longestShownEntry = 32768; // 32 KiB
QString shownEntry(QByteArrayView line);

// Lets go of lines that a list no longer shows: a large list on a thread of
// its own (see jobs::letGo), where its memory goes only if nothing else
// holds it.
void letGoOfLines(LineChain lines);

// A list of text lines for a list view. Appending a batch is one row
// insertion; a batch is kept as it was given, sharing its bytes (see
// LineChain); a line is decoded only when its row is shown.
class LinesModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    // Without asking rowCount() and columnCount() again for each row.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const LineChain& lines() const { return entries; }
    void append(const LineChain& batch);
    void replaceAll(const LineChain& replacement);
    void clear();

private:
    LineChain entries;
};
