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

qsizetype LineList::heldMemory() const
{
    return bytes.capacity() + ends.capacity() * qsizetype(sizeof(quint32)) +
           passed.capacity() * qsizetype(sizeof(qsizetype));
}

qsizetype LineList::rangesPassedBy(qsizetype index) const
{
    const qsizetype* first = passed.data();
    return std::upper_bound(first, first + passed.size(), index) - first;
}

void LineList::pushEnd(qsizetype end)
{
    const qsizetype line = ends.size();
    const qsizetype previous = line == 0 ? 0 : endOf(line - 1);
    for (qsizetype range = previous / endRange; range < end / endRange; ++range)
        passed.push_back(line);
    ends.push_back(static_cast<quint32>(end % endRange));
}

void LineList::append(QByteArrayView line)
{
    bytes.append(line.data(), line.size());
    pushEnd(bytes.size());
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
    if (offset == 0 && passed.size() == 0 && ends.size() == 0) {
        ends = lines.ends;
        passed = lines.passed;
        return;
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        pushEnd(offset + lines.endOf(i));
}

void LineList::appendLines(QByteArrayView text, const qsizetype* lineEnds, qsizetype count)
{
    const qsizetype offset = bytes.size();
    bytes.append(text.data(), text.size());
    if (count == 0)
        return;
    const qsizetype previousEnd = size() == 0 ? 0 : endOf(size() - 1);
    if ((offset + text.size()) / endRange != previousEnd / endRange) {
        for (qsizetype i = 0; i < count; ++i)
            pushEnd(offset + lineEnds[i]);
        return;
    }
    // Within one range, as nearly always: no end needs noting apart.
    quint32* ends = this->ends.extend(count);
    for (qsizetype i = 0; i < count; ++i)
        ends[i] = static_cast<quint32>((offset + lineEnds[i]) % endRange);
}

void LineList::endOpenLine()
{
    pushEnd(bytes.size());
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
    passed.squeeze();
}

void LineList::clear()
{
    bytes.clear();
    ends.clear();
    passed.clear();
}

void returnLargeBlocksToTheSystem()
{
    constexpr int largeBlock = 256 * 1024;
    ::mallopt(M_MMAP_THRESHOLD, largeBlock);
}
