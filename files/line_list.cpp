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

QByteArrayView LineList::allBytes() const
{
    return block ? QByteArrayView(block->bytes.data(), block->bytes.size()) : QByteArrayView();
}

LineList::Block& LineList::ownBlock()
{
    if (!block)
        block = std::make_shared<Block>();
    else if (block.use_count() > 1)
        block = std::make_shared<Block>(*block);
    return *block;
}

void LineList::append(QByteArrayView line)
{
    Block& own = ownBlock();
    own.bytes.append(line.data(), line.size());
    own.ends.push_back(own.bytes.size());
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
    Block& own = ownBlock();
    own.bytes.append(added.block->bytes.data(), added.byteSize());
    for (qsizetype i = 0; i < added.size(); ++i)
        own.ends.push_back(offset + added.block->ends[i]);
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
}

bool LineList::operator==(const LineList& other) const
{
    if (block == other.block)
        return true;
    if (size() != other.size())
        return false;
    return size() == 0 || (block->bytes == other.block->bytes && block->ends == other.block->ends);
}

void returnLargeBlocksToTheSystem()
{
    constexpr int largeBlock = 256 * 1024;
    ::mallopt(M_MMAP_THRESHOLD, largeBlock);
}
