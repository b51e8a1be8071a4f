/*
 * Turns stored byte lines into row text and serves them as a flat one-column Qt model: batches are
 * added with row-insert notices, and a replacement resets the model and hands a large old chain to
 * a job to let go.
 */
#include "list_boxes/lines_model.h"

#include "files/name_codec.h"
#include "window_runtime/jobs.h"

#include <utility>

QString shownEntry(QByteArrayView line)
{
    if (line.size() <= longestShownEntry)
        return displayTextInRow(decodeBytes(line));
    // Cut before a character, not inside one.
    qsizetype cut = longestShownEntry;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut lands on a character's first
    // byte; a line of only continuation bytes there is cut to nothing.
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    return displayTextInRow(decodeBytes(line.first(cut))) + QChar(0x2026);
}

void letGoOfLines(LineChain lines)
{
    // Fewer lines are let go here in less time than a thread takes to start.
    constexpr qsizetype manyLines = 10000;
    // Below the threshold the chain is let go right here, on this thread, when lines goes out of
    // scope.
    if (lines.size() >= manyLines)
        jobs::letGo(std::move(lines));
}

int LinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(entries.size());
}

QModelIndex LinesModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || row >= entries.size() || column != 0 || parent.isValid())
        return {};
    return createIndex(row, 0);
}

QVariant LinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= entries.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
        return shownEntry(entries.at(index.row()));
    return {};
}

void LinesModel::append(const LineChain& batch)
{
    // Returns early because an empty batch would make last one less than first in beginInsertRows.
    if (batch.isEmpty())
        return;
    const int first = static_cast<int>(entries.size());
    beginInsertRows({}, first, first + static_cast<int>(batch.size()) - 1);
    entries.append(batch);
    endInsertRows();
}

void LinesModel::replaceAll(const LineChain& replacement)
{
    beginResetModel();
    // The old chain is let go only after endResetModel, once views have dropped their rows.
    LineChain replaced = std::exchange(entries, replacement);
    endResetModel();
    letGoOfLines(std::move(replaced));
}

void LinesModel::clear()
{
    replaceAll({});
}
