#pragma once

#include <QAbstractListModel>
#include <QStringList>

// A list of text lines for a list view. Appending a batch is one row insertion,
// so a million lines cost one layout, not a million.
class LinesModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const QStringList& lines() const { return entries; }
    void append(const QStringList& batch);
    void replaceAll(QStringList replacement);
    void clear();

private:
    QStringList entries;
};
