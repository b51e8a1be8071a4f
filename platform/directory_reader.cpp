/*
 * Reads one directory with POSIX calls into sorted lists of subdirectory names and file names,
 * decoding each raw name through the name codec. Links to directories count as directories. Names
 * starting with a dot are dropped, except the one hidden directory the caller asks to keep. A
 * failure to open or read returns the system's error text, and readable is set only when the whole
 * listing was read.
 */
#include "platform/directory_reader.h"

#include "platform/name_codec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <numeric>
#include <sys/stat.h>
#include <vector>

namespace {

bool isDirectoryEntry(const QByteArray& directoryPath, const dirent& entry)
{
    // d_type spares a stat call for most entries; only links and entries of unreported type need
    // one.
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    // Links to directories count as directories, as file managers show them.
    struct stat info {};
    const QByteArray fullPath = directoryPath + '/' + entry.d_name;
    // stat follows the link, so a broken link or a failed stat counts as a file.
    return ::stat(fullPath.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

class DirectoryHandle {
public:
    explicit DirectoryHandle(const QByteArray& path)
        : handle(::opendir(path.constData()))
    {}
    ~DirectoryHandle()
    {
        if (handle)
            ::closedir(handle);
    }
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;
    DIR* get() const { return handle; }

private:
    DIR* handle;
};

} // namespace

void sortForDisplay(QStringList& names)
{
    // Folding each name once keeps a million-name sort fast.
    std::vector<QString> keys;
    keys.reserve(names.size());
    for (const QString& name : names)
        keys.push_back(name.toCaseFolded());
    std::vector<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    // Folded keys put "a" and "A" together; the raw names break the tie, so "A" comes first
    // because uppercase has the lower code.
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (keys[a] != keys[b])
            return keys[a] < keys[b];
        return names[a] < names[b];
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (qsizetype index : order)
        sorted.append(names[index]);
    names = std::move(sorted);
}

DirectoryContents readDirectory(const QString& path, const QString& keptHiddenDirectory)
{
    DirectoryContents contents;
    const QByteArray encodedPath = encodeBytes(path);
    const DirectoryHandle directory(encodedPath);
    if (!directory.get()) {
        contents.error = errorText(errno);
        return contents;
    }
    // readdir returns null both at the end and on error; errno, cleared here, tells the two apart.
    errno = 0;
    while (const dirent* entry = ::readdir(directory.get())) {
        if (entry->d_name[0] == '.') {
            const QString name = decodeBytes(entry->d_name);
            // The kept name is matched after decoding, and . and .. are never kept even if asked
            // for.
            if (name == keptHiddenDirectory && name != "." && name != "..")
                contents.directories.append(name);
            continue;
        }
        QString name = decodeBytes(entry->d_name);
        if (isDirectoryEntry(encodedPath, *entry))
            contents.directories.append(std::move(name));
        else
            contents.files.append(std::move(name));
    }
    if (errno != 0) {
        contents.error = errorText(errno);
        return contents;
    }
    contents.readable = true;
    sortForDisplay(contents.files);
    sortForDisplay(contents.directories);
    return contents;
}

QString joinPath(const QString& directory, const QString& name)
{
    // Avoids a double slash when the directory is the root "/".
    if (directory.endsWith('/'))
        return directory + name;
    return directory + '/' + name;
}
