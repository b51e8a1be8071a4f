#include "files/display_order.h"

#include "files/memory_blocks.h"
#include "files/name_codec.h"
#include "files/second_core.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr quint64 eachByte = 0x0101010101010101ULL;
constexpr qsizetype chunkBytes = 8;
// A key's bytes left from an offset, counted up to one more than a chunk:
// chunkBytes + 1 means that the key goes on past the chunk.
constexpr quint32 goesOn = chunkBytes + 1;
// Fewer names are sorted in less time than a thread takes to start.
constexpr size_t namesWorthTwoThreads = 20000;
// A range of this many names or fewer is sorted by comparing their keys whole:
// each name is read from memory once, not once for every eight bytes that
// its key shares with another's.
constexpr ptrdiff_t fewNames = 16;
// How many names ahead of the one whose key is read the next is fetched.
constexpr ptrdiff_t fetchAhead = 8;
// A sort of fewer names leaves less free memory behind than giving it back
// costs (the tree sorts a folder's few names on the window's thread).
constexpr qsizetype namesWorthGivingBack = 20000;

// A to Z lowered in eight ASCII bytes at once: a byte gets 0x20 added where it
// is at least 'A' and at most 'Z'. No byte carries into the next, since each
// is below 0x80.
quint64 loweredAscii(quint64 word)
{
    const quint64 fromA = word + eachByte * (0x80 - 'A');
    const quint64 pastZ = word + eachByte * (0x80 - 'Z' - 1);
    const quint64 upper = fromA & ~pastZ & (eachByte * 0x80);
    return word | (upper >> 2);
}

// Up to eight bytes of a key from offset, first byte highest, so that the
// numbers order as the bytes do; missing bytes count as 0.
quint64 chunkOf(QByteArrayView key, qsizetype offset)
{
    unsigned char bytes[chunkBytes] = {};
    const qsizetype count = std::clamp<qsizetype>(key.size() - offset, 0, chunkBytes);
    if (count > 0)
        std::memcpy(bytes, key.data() + offset, static_cast<size_t>(count));
    return qFromBigEndian<quint64>(bytes);
}

// A to Z lowered in one byte.
unsigned char loweredByte(unsigned char byte)
{
    return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}

// A name of ASCII and bytes beyond it whose key follows from its bytes alone:
// each ASCII byte A to Z lowered, each other byte '?' before the byte at
// switchAt and U+FFFD from there on. So folding holds an undecodable byte
// between ASCII letters (see appendCaseFoldedUtf8), and names with a byte
// that is not UTF-8 are most often of this kind. Their keys are made from
// their bytes when read instead of being kept: kept, they would take as much
// again as the names at the sort's peak.
struct KeyFromBytes {
    // Longer names are rare: their keys are kept.
    static constexpr qsizetype mostBytes = 1023;

    qsizetype switchAt = 0;
    qsizetype keyBytes = 0;

    // The name's kind, if it is one: its folding read from its bytes, never
    // made (most such names would otherwise be folded only to find that out).
    static std::optional<KeyFromBytes> of(QByteArrayView name)
    {
        if (name.size() > mostBytes)
            return std::nullopt;
        const std::optional<FoldingFromBytes> folding = foldingFromBytes(name);
        if (!folding)
            return std::nullopt;
        return KeyFromBytes{folding->firstReplaced, folding->foldedBytes};
    }

    // Up to eight key bytes from offset, as chunkOf gives them.
    quint64 chunk(QByteArrayView name, qsizetype offset) const
    {
        static constexpr unsigned char replacement[] = {0xef, 0xbf, 0xbd};
        unsigned char bytes[chunkBytes] = {};
        qsizetype count = 0;
        // Before switchAt, key bytes stand where the name's do.
        qsizetype at = std::min(offset, switchAt);
        for (qsizetype keyAt = at; at < name.size() && count < chunkBytes; ++at) {
            const auto byte = static_cast<unsigned char>(name[at]);
            if (byte < 0x80 || at < switchAt) {
                if (keyAt++ >= offset)
                    bytes[count++] = byte < 0x80 ? loweredByte(byte) : '?';
                continue;
            }
            for (const unsigned char part : replacement) {
                if (keyAt++ >= offset && count < chunkBytes)
                    bytes[count++] = part;
            }
        }
        return qFromBigEndian<quint64>(bytes);
    }

    // Kept beside each name in one number (see SortKeys::keyAt).
    qint32 packed() const { return static_cast<qint32>(switchAt | (keyBytes << 10)); }
    static KeyFromBytes unpacked(qint32 packed) { return {packed & mostBytes, packed >> 10}; }
};

// Where each name's key is (see DisplayKeys): at or after 0 in the keys
// kept; asciiKey for an ASCII name, its own key; at or below fromBytesBase for
// a name whose key is made from its bytes (fromBytesBase minus
// KeyFromBytes::packed()).
constexpr qint32 asciiKey = -1;
constexpr qint32 fromBytesBase = -2;

// The names, and the keys they are ordered by.
class SortKeys {
public:
    SortKeys(const LineList& names, LineList folded, std::vector<qint32> keyAt)
        : list(names)
        , folded(std::move(folded))
        , keyAt(std::move(keyAt))
    {}

    const LineList& names() const { return list; }

    qsizetype keySize(quint32 index) const
    {
        const qint32 at = keyOf(index);
        if (at >= 0)
            return folded.at(at).size();
        return at == asciiKey ? list.at(index).size() : fromBytes(at).keyBytes;
    }

    quint64 chunk(quint32 index, qsizetype offset) const
    {
        const qint32 at = keyOf(index);
        if (at >= 0)
            return chunkOf(folded.at(at), offset);
        if (at == asciiKey)
            return loweredAscii(chunkOf(list.at(index), offset));
        return fromBytes(at).chunk(list.at(index), offset);
    }

    // How many key bytes from offset the keys of a and b have in common, up to
    // most.
    qsizetype commonLength(quint32 a, quint32 b, qsizetype offset, qsizetype most) const
    {
        most = std::min({most, keySize(a) - offset, keySize(b) - offset});
        for (qsizetype n = 0; n < most; n += chunkBytes) {
            const quint64 differ = chunk(a, offset + n) ^ chunk(b, offset + n);
            if (differ != 0)
                return std::min<qsizetype>(most, n + std::countl_zero(differ) / 8);
        }
        return std::max<qsizetype>(most, 0);
    }

    // Compares the keys of a and b from offset on: below 0 when a's comes
    // first, 0 when they are equal.
    int compareFrom(quint32 a, quint32 b, qsizetype offset) const
    {
        const qsizetype sizeA = keySize(a);
        const qsizetype sizeB = keySize(b);
        for (;; offset += chunkBytes) {
            const quint64 chunkA = chunk(a, offset);
            const quint64 chunkB = chunk(b, offset);
            if (chunkA != chunkB)
                return chunkA < chunkB ? -1 : 1;
            if (sizeA - offset <= chunkBytes || sizeB - offset <= chunkBytes)
                return sizeA < sizeB ? -1 : (sizeA > sizeB ? 1 : 0);
        }
    }

    // Starts fetching the key bytes of index from offset into the cache: the
    // names lie all over memory in the order they are sorted in.
    void fetch(quint32 index, qsizetype offset) const
    {
        const qint32 at = keyOf(index);
        const QByteArrayView bytes = at >= 0 ? folded.at(at) : list.at(index);
        __builtin_prefetch(bytes.data() + std::min(offset, bytes.size()));
    }

    // Names whose keys are equal: by their characters' codes, as text compares.
    bool exactlyBefore(quint32 a, quint32 b) const
    {
        if (keyOf(a) == asciiKey && keyOf(b) == asciiKey)
            return list.at(a).compare(list.at(b)) < 0;
        return decodeBytes(list.at(a)) < decodeBytes(list.at(b));
    }

private:
    qint32 keyOf(quint32 index) const { return keyAt.empty() ? asciiKey : keyAt[index]; }

    static KeyFromBytes fromBytes(qint32 at) { return KeyFromBytes::unpacked(fromBytesBase - at); }

    LineList list;
    LineList folded;           // the keys kept, of names beyond ASCII
    std::vector<qint32> keyAt; // each name's key (see asciiKey); empty for ASCII only
};

struct SortEntry {
    quint64 chunk = 0;
    quint32 index = 0;
    quint32 left = 0; // key bytes left from the chunk's offset, at most goesOn

    bool operator<(const SortEntry& other) const
    {
        return chunk != other.chunk ? chunk < other.chunk : left < other.left;
    }
    bool sameChunk(const SortEntry& other) const
    {
        return chunk == other.chunk && left == other.left;
    }
};

// Sixteen bytes: a folder of short names can leave a range for every hundred.
struct Range {
    quint32 first = 0;
    quint32 last = 0;
    qsizetype offset = 0;
};

using EntryIt = std::vector<SortEntry>::iterator;

// Sorts few entries by their keys from offset on, equal keys in exact order.
void sortFew(EntryIt first, EntryIt last, qsizetype offset, const SortKeys& keys)
{
    std::sort(first, last, [&](const SortEntry& a, const SortEntry& b) {
        const int order = keys.compareFrom(a.index, b.index, offset);
        return order != 0 ? order < 0 : keys.exactlyBefore(a.index, b.index);
    });
}

// The end of the run of entries whose chunk ties with run's.
EntryIt endOfRun(EntryIt run, EntryIt last)
{
    return std::find_if(run + 1, last,
                        [&](const SortEntry& entry) { return !entry.sameChunk(*run); });
}

// Whether the run's keys tie in this chunk and go on past it, so that the run
// is sorted by the next chunk.
bool goesOnToNextChunk(EntryIt run, EntryIt runEnd)
{
    return runEnd - run > 1 && run->left == goesOn;
}

// A range of many names can leave thousands of runs to sort on: they are
// counted first, so that their room is taken once, not taken again twice as
// large while the old room is still held.
void makeRoomForRunsGoingOn(std::vector<Range>& pending, EntryIt first, EntryIt last)
{
    size_t count = 0;
    for (auto run = first; run != last;) {
        const auto runEnd = endOfRun(run, last);
        count += goesOnToNextChunk(run, runEnd) ? 1 : 0;
        run = runEnd;
    }
    const size_t needed = pending.size() + count;
    if (needed > pending.capacity())
        pending.reserve(std::max(needed, 2 * pending.capacity()));
}

// Sorts the range by the keys' chunk at its offset. Runs of entries that tie
// and whose keys go on are left in pending for the next chunk; runs of equal
// keys are put in exact order.
void sortRange(std::vector<SortEntry>& entries, const Range& range, const SortKeys& keys,
               std::vector<Range>& pending)
{
    const auto first = entries.begin() + range.first;
    const auto last = entries.begin() + range.last;
    if (last - first <= fewNames) {
        sortFew(first, last, range.offset, keys);
        return;
    }
    // What all keys of the range share beyond its offset, found in the same
    // pass: a long shared beginning is passed over at once, not a chunk at a
    // time, each of which would read every name again.
    qsizetype shared = std::numeric_limits<qsizetype>::max();
    for (auto entry = first; entry != last; ++entry) {
        if (last - entry > fetchAhead)
            keys.fetch(entry[fetchAhead].index, range.offset);
        const qsizetype left = keys.keySize(entry->index) - range.offset;
        entry->chunk = keys.chunk(entry->index, range.offset);
        entry->left = static_cast<quint32>(std::clamp<qsizetype>(left, 0, goesOn));
        if (shared >= chunkBytes)
            shared = keys.commonLength(entry->index, first->index, range.offset, shared);
    }
    if (shared >= chunkBytes) {
        pending.push_back({range.first, range.last, range.offset + shared});
        return;
    }
    std::sort(first, last);
    makeRoomForRunsGoingOn(pending, first, last);
    for (auto run = first; run != last;) {
        const auto runEnd = endOfRun(run, last);
        if (goesOnToNextChunk(run, runEnd))
            pending.push_back({static_cast<quint32>(run - entries.begin()),
                               static_cast<quint32>(runEnd - entries.begin()),
                               range.offset + chunkBytes});
        else if (runEnd - run > 1)
            std::sort(run, runEnd, [&](const SortEntry& a, const SortEntry& b) {
                return keys.exactlyBefore(a.index, b.index);
            });
        run = runEnd;
    }
}

// Sorts the ranges and every range they leave, one at a time, so that keys of
// any length need no deep recursion.
void sortRanges(std::vector<SortEntry>& entries, const SortKeys& keys, std::vector<Range> pending)
{
    while (!pending.empty()) {
        const Range range = pending.back();
        pending.pop_back();
        sortRange(entries, range, keys, pending);
    }
}

size_t sizeOf(const Range& range)
{
    return range.last - range.first;
}

// Shares the ranges (sorted by size) out, largest first, to whichever of two
// threads has fewer names to sort: the first thread's stay in ranges, the
// second's are returned. Only the second's are copied, at their count: a
// folder of short names leaves thousands of ranges, beside the sort's entries.
std::vector<Range> takeSecondShare(std::vector<Range>& ranges)
{
    std::vector<bool> toSecond(ranges.size());
    size_t shareSizes[2] = {};
    size_t secondCount = 0;
    for (size_t i = ranges.size(); i-- > 0;) {
        const bool second = shareSizes[0] > shareSizes[1];
        toSecond[i] = second;
        shareSizes[second ? 1 : 0] += sizeOf(ranges[i]);
        secondCount += second ? 1 : 0;
    }
    std::vector<Range> secondShare;
    secondShare.reserve(secondCount);
    size_t kept = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        if (toSecond[i])
            secondShare.push_back(ranges[i]);
        else
            ranges[kept++] = ranges[i];
    }
    ranges.resize(kept);
    return secondShare;
}

// Ranges share no entries, so two threads sort them on two cores: the largest
// are split first until none holds more than a quarter of the names (one
// beginning most names share would otherwise leave one thread all the work),
// then they are shared out between the threads.
void sortRangesOnTwoThreads(std::vector<SortEntry>& entries, const SortKeys& keys,
                            std::vector<Range> pending)
{
    const auto bySize = [](const Range& a, const Range& b) { return sizeOf(a) < sizeOf(b); };
    while (!pending.empty()) {
        std::ranges::sort(pending, bySize);
        if (sizeOf(pending.back()) <= entries.size() / 4)
            break;
        const Range largest = pending.back();
        pending.pop_back();
        sortRange(entries, largest, keys, pending);
    }
    // Held here, not in the work: the work may be copied before it runs.
    std::vector<Range> secondShare = takeSecondShare(pending);
    auto other = startOnSecondCore(
        [&entries, &keys, &secondShare] { sortRanges(entries, keys, std::move(secondShare)); });
    sortRanges(entries, keys, std::move(pending));
    other.get();
}

// Each name's index, in display order.
GrowingArray<quint32> displayOrder(const SortKeys& keys)
{
    const LineList& names = keys.names();
    std::vector<SortEntry> entries(static_cast<size_t>(names.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].index = static_cast<quint32>(i);
    std::vector<Range> pending;
    sortRange(entries, {0, static_cast<quint32>(entries.size()), 0}, keys, pending);
    if (entries.size() >= namesWorthTwoThreads)
        sortRangesOnTwoThreads(entries, keys, std::move(pending));
    else
        sortRanges(entries, keys, std::move(pending));
    GrowingArray<quint32> order;
    std::ranges::transform(entries, order.extend(names.size()), &SortEntry::index);
    return order;
}

} // namespace

void DisplayKeys::add(const LineList& batch)
{
    QByteArray key;
    for (qsizetype i = 0; i < batch.size(); ++i, ++named) {
        const QByteArrayView name = batch.at(i);
        if (isAscii(name)) {
            if (!keyAt.empty())
                keyAt.push_back(asciiKey);
            continue;
        }
        if (keyAt.empty())
            keyAt.assign(static_cast<size_t>(named), asciiKey);
        if (const std::optional<KeyFromBytes> fromBytes = KeyFromBytes::of(name)) {
            keyAt.push_back(fromBytesBase - fromBytes->packed());
            continue;
        }
        key.resize(0);
        appendCaseFoldedUtf8(name, key);
        keyAt.push_back(static_cast<qint32>(folded.size()));
        folded.append(QByteArrayView(key));
    }
}

void sortForDisplay(LineList& names)
{
    DisplayKeys keys;
    keys.add(names);
    sortForDisplay(names, std::move(keys));
}

void sortForDisplay(LineList& names, DisplayKeys keys)
{
    Q_ASSERT(keys.size() == names.size());
    // Only the names and their order are held while the sorted copy is made:
    // the keys and the sort's entries (four times the order's size) are gone
    // by then, what the C library kept of them and of the reading's batches is
    // given back, and the order becomes the copy's line ends, so the peak is
    // the names twice and four bytes a name.
    const LineList listed = std::exchange(names, {});
    GrowingArray<quint32> order = displayOrder(
        SortKeys(listed, std::exchange(keys.folded, {}), std::exchange(keys.keyAt, {})));
    if (listed.size() >= namesWorthGivingBack)
        giveBackFreedMemory();
    names = LineList::gathered(listed, std::move(order));
}
