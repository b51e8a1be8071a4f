#include "files/line_chain.h"

#include "files/name_codec.h"

#include <algorithm>

namespace {

// A list this large always stays a list of its own; smaller ones are put
// together in one block while that stays below smallBlockBytes.
constexpr qsizetype sharedListBytes = qsizetype{64} * 1024;
constexpr qsizetype smallBlockBytes = qsizetype{1024} * 1024;

} // namespace

QByteArrayView LineChain::at(qsizetype index) const
{
    if (lists.size() == 1)
        return lists.first().at(index);
    const auto part = std::upper_bound(ends.begin(), ends.end(), index) - ends.begin();
    const qsizetype first = part == 0 ? 0 : ends[static_cast<size_t>(part) - 1];
    return lists[part].at(index - first);
}

QString LineChain::text(qsizetype index) const
{
    return decodeBytes(at(index));
}

QStringList LineChain::toStrings() const
{
    QStringList lines;
    lines.reserve(size());
    for (const LineList& list : lists)
        lines.append(list.toStrings());
    return lines;
}

void LineChain::append(const LineList& lines)
{
    if (lines.isEmpty())
        return;
    const bool small = lines.byteSize() < sharedListBytes;
    if (small && lastIsSmall && lists.last().byteSize() + lines.byteSize() <= smallBlockBytes) {
        lists.last().append(lines); // given a block of its own first, if it shares one
        ends.back() += lines.size();
        return;
    }
    const qsizetype end = size() + lines.size();
    lists.append(lines);
    ends.push_back(end);
    lastIsSmall = small;
}

void LineChain::append(const LineChain& lines)
{
    for (const LineList& list : lines.lists)
        append(list);
}

void LineChain::clear()
{
    lists.clear();
    ends.clear();
    lastIsSmall = false;
}
