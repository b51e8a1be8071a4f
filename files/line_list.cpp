#include "files/line_list.h"

#include "files/name_codec.h"

#include <algorithm>
#include <malloc.h>

LineList LineList::fromStrings(const QStringList& lines)
{
    LineList list;
    for (const QString& line : lines)
        list.append(QStringView(line));
    return list;
}

QString LineList::text(qsizetype index) const
{
    return decodeBytes(at(index));
}

QStringList LineList::toStrings() const
{
    QStringList lines;
    lines.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        lines.append(text(i));
    return lines;
}

void LineList::append(QByteArrayView line)
{
    bytes.append(line.data(), line.size());
    ends.push_back(bytes.size());
}

void LineList::append(QStringView line)
{
    append(QByteArrayView(encodeBytes(line)));
}

void LineList::append(const LineList& lines)
{
    const qsizetype offset = byteSize();
    reserve(size() + lines.size(), byteSize() + lines.byteSize());
    bytes.append(lines.bytes.data(), lines.bytes.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        ends.push_back(offset + lines.ends[i]);
}

void LineList::reserve(qsizetype lineCount, qsizetype byteCount)
{
    ends.reserve(lineCount);
    bytes.reserve(byteCount);
}

void LineList::squeeze()
{
    bytes.squeeze();
    ends.squeeze();
}

void LineList::clear()
{
    bytes.clear();
    ends.clear();
}

void returnLargeBlocksToTheSystem()
{
    constexpr int largeBlock = 256 * 1024;
    ::mallopt(M_MMAP_THRESHOLD, largeBlock);
}
