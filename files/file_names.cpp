#include "files/file_names.h"

#include "files/name_codec.h"

#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qsizetype progressStep = 4096;

// Whether a directory entry is shown as a file: anything but a directory, and
// a link by what it points to.
bool isFileEntry(int directory, const dirent& entry)
{
    if (entry.d_type == DT_DIR)
        return false;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return true;
    struct stat info {};
    return ::fstatat(directory, entry.d_name, &info, 0) != 0 || !S_ISDIR(info.st_mode);
}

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
    const int descriptor =
        ::open(encodeBytes(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return systemFailure(directory, FileAction::List, errno);
    FileNames files;
    timespec readStart{};
    ::clock_gettime(CLOCK_REALTIME, &readStart);
    struct stat info {};
    if (::fstat(descriptor, &info) == 0) {
        files.stamp = stampOf(info);
        const long long lastChange =
            std::max(files.stamp.modifiedNanoseconds, files.stamp.changedNanoseconds);
        files.stampIsReliable = timeInNanoseconds(readStart) - lastChange >= reliableStampAgeNs;
    }
    DIR* entries = ::fdopendir(descriptor);
    if (!entries) {
        const int error = errno;
        ::close(descriptor);
        return systemFailure(directory, FileAction::List, error);
    }
    while (true) {
        errno = 0; // readdir() tells the end from a failure only by errno
        const dirent* entry = ::readdir(entries);
        if (!entry)
            break;
        if (entry->d_name[0] == '.' || !isFileEntry(descriptor, *entry))
            continue;
        files.names.append(QByteArrayView(entry->d_name, std::strlen(entry->d_name)));
        if (progress && files.names.size() % progressStep == 0)
            progress->store(files.names.size(), std::memory_order_relaxed);
    }
    const int error = errno;
    ::closedir(entries);
    if (error != 0)
        return systemFailure(directory, FileAction::List, error);
    sortForDisplay(files.names);
    return files;
}
