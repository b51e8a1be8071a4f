#include "files/line_list.h"

#include "files/name_codec.h"
#include "files/second_core.h"

#include <algorithm>
#include <cstring>

LineList LineList::fromStrings(const QStringList& lines)
{
    LineList list;
    for (const QString& line : lines)
        list.append(QStringView(line));
    return list;
}

namespace {

// Copies the lines at indexes first to last of from's block to bytes, from
// end on, and puts the end of each in bytes in place of its index.
void copyInPlaceOfIndexes(const LineList& from, quint32* indexes, char* bytes, qsizetype first,
                          qsizetype last, qsizetype end)
{
    for (qsizetype i = first; i < last; ++i) {
        const QByteArrayView line = from.at(indexes[i]);
        if (!line.isEmpty())
            std::memcpy(bytes + end, line.data(), static_cast<size_t>(line.size()));
        end += line.size();
        indexes[i] = static_cast<quint32>(end);
    }
}

} // namespace

LineList LineList::gathered(const LineList& from, GrowingArray<quint32> order)
{
    // Fewer lines are copied in less time than a thread takes to start.
    constexpr qsizetype linesWorthTwoThreads = 20000;
    const qsizetype count = order.size();
    const qsizetype half = count < linesWorthTwoThreads ? count : count / 2;
    qsizetype firstHalfBytes = 0;
    qsizetype total = 0;
    for (qsizetype i = 0; i < count; ++i) {
        total += from.at(order[i]).size();
        if (i + 1 == half)
            firstHalfBytes = total;
    }
    LineList list;
    if (total >= endRange) { // the rare list whose ends need noting apart
        list.reserve(count, total);
        for (qsizetype i = 0; i < count; ++i)
            list.append(from.at(order[i]));
        return list;
    }
    if (count == 0)
        return list;
    // Each index gives way to its line's end once the line is copied: the
    // order's room becomes the new list's ends, so the copy costs the lines'
    // bytes and nothing beside them. The lines are read in any order, from
    // all over the block: most of the time goes in waiting for memory, which
    // two cores do at once.
    Block& own = list.ownBlock();
    char* const bytes = own.bytes.extend(total);
    quint32* const indexes = order.data();
    if (half < count) {
        auto secondHalf = startOnSecondCore(
            [&] { copyInPlaceOfIndexes(from, indexes, bytes, half, count, firstHalfBytes); });
        copyInPlaceOfIndexes(from, indexes, bytes, 0, half, 0);
        secondHalf.get();
    } else {
        copyInPlaceOfIndexes(from, indexes, bytes, 0, count, 0);
    }
    own.ends = std::move(order);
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

QByteArrayView LineList::allBytes() const
{
    return block ? QByteArrayView(block->bytes.data(), block->bytes.size()) : QByteArrayView();
}

qsizetype LineList::heldMemory() const
{
    if (!block)
        return 0;
    return block->bytes.capacity() + block->ends.capacity() * qsizetype(sizeof(quint32)) +
           block->passed.capacity() * qsizetype(sizeof(qsizetype));
}

qsizetype LineList::rangesPassedBy(qsizetype index) const
{
    const qsizetype* first = block->passed.data();
    return std::upper_bound(first, first + block->passed.size(), index) - first;
}

LineList::Block& LineList::ownBlock()
{
    if (!block)
        block = std::make_shared<Block>();
    else if (block.use_count() > 1)
        block = std::make_shared<Block>(*block);
    return *block;
}

void LineList::pushEnd(Block& own, qsizetype end)
{
    const qsizetype line = own.ends.size();
    const qsizetype previous = line == 0 ? 0 : endOf(line - 1);
    for (qsizetype range = previous / endRange; range < end / endRange; ++range)
        own.passed.push_back(line);
    own.ends.push_back(static_cast<quint32>(end % endRange));
}

void LineList::append(QByteArrayView line)
{
    Block& own = ownBlock();
    own.bytes.append(line.data(), line.size());
    pushEnd(own, own.bytes.size());
}

void LineList::append(QStringView line)
{
    append(QByteArrayView(encodeBytes(line)));
}

void LineList::append(const LineList& lines)
{
    if (lines.isEmpty())
        return;
    if (isEmpty()) {
        *this = lines; // shares the block
        return;
    }
    const LineList added = lines; // the same list may be appended to itself
    const qsizetype offset = byteSize();
    reserve(size() + added.size(), byteSize() + added.byteSize());
    Block& own = ownBlock();
    own.bytes.append(added.block->bytes.data(), added.byteSize());
    for (qsizetype i = 0; i < added.size(); ++i)
        pushEnd(own, offset + added.endOf(i));
}

void LineList::appendLines(QByteArrayView text, const qsizetype* lineEnds, qsizetype count)
{
    Block& own = ownBlock();
    const qsizetype offset = own.bytes.size();
    own.bytes.append(text.data(), text.size());
    if (count == 0)
        return;
    const qsizetype previousEnd = size() == 0 ? 0 : endOf(size() - 1);
    if ((offset + text.size()) / endRange != previousEnd / endRange) {
        for (qsizetype i = 0; i < count; ++i)
            pushEnd(own, offset + lineEnds[i]);
        return;
    }
    // Within one range, as nearly always: no end needs noting apart.
    quint32* ends = own.ends.extend(count);
    for (qsizetype i = 0; i < count; ++i)
        ends[i] = static_cast<quint32>((offset + lineEnds[i]) % endRange);
}

void LineList::endOpenLine()
{
    Block& own = ownBlock();
    pushEnd(own, own.bytes.size());
}

void LineList::reserve(qsizetype lineCount, qsizetype byteCount)
{
    Block& own = ownBlock();
    own.ends.reserve(lineCount);
    own.bytes.reserve(byteCount);
}

void LineList::squeeze()
{
    if (!block)
        return;
    Block& own = ownBlock();
    own.bytes.squeeze();
    own.ends.squeeze();
    own.passed.squeeze();
}

bool LineList::operator==(const LineList& other) const
{
    if (block == other.block)
        return true;
    if (size() != other.size())
        return false;
    return size() == 0 || *block == *other.block;
}
