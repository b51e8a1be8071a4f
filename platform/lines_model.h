#pragma once

#include "files/line_list.h"

#include <QAbstractListModel>

// A list of text lines for a list view. Appending a batch is one row insertion,
// so a million lines cost one layout, not a million; a line is decoded only
// when its row is shown.
class LinesModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const LineList& lines() const { return entries; }
    void append(const LineList& batch);
    void append(LineList&& batch);
    void replaceAll(LineList replacement);
    void clear();

private:
    LineList entries;
};
