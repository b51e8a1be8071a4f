#include "files/line_list.h"

#include "files/name_codec.h"

#include <algorithm>

LineList LineList::fromStrings(const QStringList& lines)
{
    LineList list;
    for (const QString& line : lines)
        list.append(QStringView(line));
    return list;
}

QByteArrayView LineList::at(qsizetype index) const
{
    const qsizetype begin = index == 0 ? 0 : ends[index - 1];
    return QByteArrayView(bytes.data() + begin, ends[index] - begin);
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
    bytes.insert(bytes.end(), line.begin(), line.end());
    ends.push_back(static_cast<qsizetype>(bytes.size()));
}

void LineList::append(QStringView line)
{
    append(QByteArrayView(encodeBytes(line)));
}

void LineList::append(const LineList& lines)
{
    const qsizetype offset = byteSize();
    reserve(size() + lines.size(), byteSize() + lines.byteSize());
    bytes.insert(bytes.end(), lines.bytes.begin(), lines.bytes.end());
    for (const qsizetype end : lines.ends)
        ends.push_back(offset + end);
}

namespace {

// Grows by half again at least, so that many small batches copy the list only
// a few times, while one large batch into an empty list takes just its size.
template <typename Vector> void growFor(Vector& vector, qsizetype needed)
{
    const auto wanted = static_cast<size_t>(needed);
    if (wanted > vector.capacity())
        vector.reserve(std::max(wanted, vector.capacity() + vector.capacity() / 2));
}

} // namespace

void LineList::reserve(qsizetype lineCount, qsizetype byteCount)
{
    growFor(ends, lineCount);
    growFor(bytes, byteCount);
}

void LineList::clear()
{
    bytes = {};
    ends = {};
}
