#pragma once

#include "controls/save_dialog_reads.h"

#include <QAbstractListModel>
#include <QIcon>

// The rows of the save dialog's list: a folder's subfolders, then its files.
// Names are kept as read; the text of a row is made only when it is painted.
class FolderEntriesModel : public QAbstractListModel {
public:
    explicit FolderEntriesModel(QObject* parent = nullptr);

    void setEntries(FolderEntries shown);
    bool isFolder(int row) const { return row < folderCount(); }
    // The name as read, byte for byte (see files/name_codec.h).
    QString nameAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    int folderCount() const { return static_cast<int>(entries.folders.size()); }

    FolderEntries entries;
    QIcon folderIcon;
    QIcon fileIcon;
};
