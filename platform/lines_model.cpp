/*
 * Holds the lines as one flat list model, reporting whole batches as single insertions or resets
 * and decoding a line's display text only when a view asks for it.
 */
#include "platform/lines_model.h"

#include "files/name_codec.h"

int LinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(entries.size());
}

QVariant LinesModel::data(const QModelIndex& index, int role) const
{
    // An invalid index or a row past the end gives an empty variant rather than reading outside
    // entries.
    if (!index.isValid() || index.row() >= entries.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
        return displayTextInRow(entries.text(index.row()));
    return {};
}

void LinesModel::append(const LineList& batch)
{
    // An empty batch is skipped because beginInsertRows would be given a last row before its
    // first.
    if (batch.isEmpty())
        return;
    const int first = static_cast<int>(entries.size());
    // With 10 rows and a batch of 3, rows 10 to 12 are announced.
    beginInsertRows({}, first, first + static_cast<int>(batch.size()) - 1);
    entries.append(batch);
    endInsertRows();
}

void LinesModel::append(LineList&& batch)
{
    // Only an empty model can take the batch by moving it; otherwise the batch is copied onto the
    // end.
    if (!entries.isEmpty()) {
        append(std::as_const(batch));
        return;
    }
    if (batch.isEmpty())
        return;
    beginInsertRows({}, 0, static_cast<int>(batch.size()) - 1);
    entries = std::move(batch);
    endInsertRows();
}

void LinesModel::replaceAll(LineList replacement)
{
    // A reset makes attached views drop every row and their selection, whatever the sizes.
    beginResetModel();
    entries = std::move(replacement);
    endResetModel();
}

void LinesModel::clear()
{
    replaceAll({});
}
