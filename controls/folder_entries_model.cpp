/*
 * A flat list model over one FolderEntries, with the folders first and then the files. setEntries
 * replaces every row under a model reset. The text of a row is made from the raw name only when
 * data() is asked for it.
 */
#include "controls/folder_entries_model.h"

#include "files/name_codec.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStyle>

FolderEntriesModel::FolderEntriesModel(QObject* parent)
    : QAbstractListModel(parent)
    , folderIcon(QApplication::style()->standardIcon(QStyle::SP_DirIcon))
    , fileIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon))
{}

void FolderEntriesModel::setEntries(FolderEntries shown)
{
    beginResetModel();
    entries = std::move(shown);
    endResetModel();
}

QString FolderEntriesModel::nameAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    // Row r past the folders is file r minus the folder count. Example: 2 folders and 3 files make
    // 5 rows, and row 3 is files.at(1).
    return isFolder(row) ? entries.folders.at(row) : entries.files.at(row - folderCount());
}

int FolderEntriesModel::rowCount(const QModelIndex& parent) const
{
    // A list: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(entries.folders.size() + entries.files.size());
}

QVariant FolderEntriesModel::data(const QModelIndex& index, int role) const
{
    // A row past the end, left by a view that has not caught up with a reset, gives no data.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const bool folder = isFolder(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return displayTextInRow(nameAt(index.row()));
    case Qt::DecorationRole:
        return folder ? folderIcon : fileIcon;
    case Qt::AccessibleDescriptionRole:
        return folder ? QCoreApplication::translate("SaveDialog", "Folder")
                      : QCoreApplication::translate("SaveDialog", "File");
    default:
        return {};
    }
}
