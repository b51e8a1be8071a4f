#include "files/file_names.h"

#include "files/name_codec.h"
#include "files/open_directory.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr qsizetype progressStep = 4096;

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

unsigned char lowered(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}

// The bytes names are ordered by: an ASCII name folded A to Z on the fly, any
// other name by the UTF-8 of its Unicode case folding, made once.
struct SortKey {
    QByteArrayView bytes;
    bool fold = false;

    unsigned char at(qsizetype i) const
    {
        return fold ? lowered(bytes[i]) : static_cast<unsigned char>(bytes[i]);
    }
};

// A name's first 16 key bytes as two numbers, so that most comparisons of a
// large sort compare numbers and read no name.
struct SortEntry {
    quint64 high = 0;
    quint64 low = 0;
    quint32 index = 0;
};

quint64 packedBytes(const SortKey& key, qsizetype from)
{
    quint64 packed = 0;
    for (qsizetype i = from; i < from + 8; ++i)
        packed = (packed << 8) | (i < key.bytes.size() ? key.at(i) : 0);
    return packed;
}

class DisplayOrder {
public:
    explicit DisplayOrder(const LineList& names)
        : names(names)
    {}

    SortKey keyOf(quint32 index) const
    {
        const QByteArrayView name = names.at(index);
        if (const auto folded = foldedKeys.constFind(index); folded != foldedKeys.cend())
            return {*folded, false};
        return {name, true};
    }

    std::vector<SortEntry> entries()
    {
        std::vector<SortEntry> sorted(static_cast<size_t>(names.size()));
        for (qsizetype i = 0; i < names.size(); ++i) {
            const auto index = static_cast<quint32>(i);
            if (!isAscii(names.at(i)))
                foldedKeys.insert(index, decodeBytes(names.at(i)).toCaseFolded().toUtf8());
            const SortKey key = keyOf(index);
            sorted[i] = {packedBytes(key, 0), packedBytes(key, 8), index};
        }
        return sorted;
    }

    bool before(const SortEntry& a, const SortEntry& b) const
    {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        const int order = compareKeys(keyOf(a.index), keyOf(b.index));
        if (order != 0)
            return order < 0;
        return exactlyBefore(a.index, b.index);
    }

private:
    static int compareKeys(const SortKey& a, const SortKey& b)
    {
        const qsizetype common = std::min(a.bytes.size(), b.bytes.size());
        for (qsizetype i = 16; i < common; ++i) {
            if (a.at(i) != b.at(i))
                return a.at(i) < b.at(i) ? -1 : 1;
        }
        return a.bytes.size() == b.bytes.size() ? 0 : (a.bytes.size() < b.bytes.size() ? -1 : 1);
    }

    // Names equal but for case: by their characters' codes, as text compares.
    bool exactlyBefore(quint32 a, quint32 b) const
    {
        const QByteArrayView first = names.at(a);
        const QByteArrayView second = names.at(b);
        if (!foldedKeys.contains(a) && !foldedKeys.contains(b))
            return first.compare(second) < 0;
        return decodeBytes(first) < decodeBytes(second);
    }

    const LineList& names;
    QHash<quint32, QByteArray> foldedKeys;
};

} // namespace

void sortForDisplay(LineList& names)
{
    DisplayOrder order(names);
    std::vector<SortEntry> entries = order.entries();
    std::sort(entries.begin(), entries.end(),
              [&](const SortEntry& a, const SortEntry& b) { return order.before(a, b); });
    LineList sorted;
    sorted.reserve(names.size(), names.byteSize());
    for (const SortEntry& entry : entries)
        sorted.append(names.at(entry.index));
    names = std::move(sorted);
}

FileResult<FileNames> readFileNames(const QString& directory, std::atomic<qsizetype>* progress)
{
    const OpenDirectory opened = OpenDirectory::at(directory);
    FileNames files;
    files.stamp = opened.stamp();
    files.stampIsReliable = stampIsSettled(files.stamp);
    DirectoryListing entries(opened);
    if (!entries.isOpen())
        return systemFailure(directory, FileAction::List, entries.error());
    while (const dirent* entry = entries.next()) {
        if (isDotName(*entry) || isDirectoryEntry(entries.handle(), *entry))
            continue;
        files.names.append(
            QByteArrayView(entry->d_name, static_cast<qsizetype>(std::strlen(entry->d_name))));
        if (progress && files.names.size() % progressStep == 0)
            progress->store(files.names.size(), std::memory_order_relaxed);
    }
    if (entries.error() != 0)
        return systemFailure(directory, FileAction::List, entries.error());
    sortForDisplay(files.names);
    return files;
}
