#include "files/directory_reader.h"

#include "files/name_codec.h"
#include "files/open_directory.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A byte string that orders names case-insensitively. Short names fit in the
// string itself, which keeps a million-name sort fast.
std::string caseInsensitiveKey(const QString& name)
{
    std::string key;
    key.reserve(name.size());
    for (const QChar character : name) {
        const char16_t unit = character.unicode();
        if (unit >= 0x80)
            return name.toCaseFolded().toStdString();
        key.push_back(static_cast<char>(unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit));
    }
    return key;
}

} // namespace

void sortForDisplay(QStringList& names)
{
    struct Entry {
        std::string key;
        qsizetype index;
    };
    std::vector<Entry> entries;
    entries.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        entries.push_back({caseInsensitiveKey(names[i]), i});
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (const int order = a.key.compare(b.key); order != 0)
            return order < 0;
        return names[a.index] < names[b.index];
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const Entry& entry : entries)
        sorted.append(std::move(names[entry.index]));
    names = std::move(sorted);
}

DirectoryContents readDirectory(const QString& path, DirectoryPart wanted,
                                const QString& keptHiddenDirectory)
{
    DirectoryContents contents;
    DirectoryListing directory(OpenDirectory::at(path));
    if (!directory.isOpen()) {
        contents.failure = systemFailure(path, FileAction::List, directory.error());
        return contents;
    }
    QStringList& names = wanted == DirectoryPart::Files ? contents.files : contents.directories;
    while (const dirent* entry = directory.next()) {
        if (isDotName(*entry)) {
            const QString name = decodeBytes(entry->d_name);
            if (wanted == DirectoryPart::Directories && name == keptHiddenDirectory &&
                name != "." && name != "..")
                names.append(name);
            continue;
        }
        const bool isDirectory = isDirectoryEntry(directory.handle(), *entry);
        if (isDirectory == (wanted == DirectoryPart::Directories))
            names.append(decodeBytes(entry->d_name));
    }
    if (directory.error() != 0) {
        contents.failure = systemFailure(path, FileAction::List, directory.error());
        return contents;
    }
    sortForDisplay(names);
    return contents;
}

namespace {

// What the kernel calls the working directory; for one that was removed, its
// former path followed by " (deleted)".
QByteArray kernelWorkingDirectoryName()
{
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlink("/proc/self/cwd", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
        return {};
    return QByteArray(buffer.data(), length);
}

bool existsAsDirectory(const QString& path)
{
    struct stat info {};
    if (::stat(encodeBytes(path).constData(), &info) == 0)
        return S_ISDIR(info.st_mode);
    return errno != ENOENT && errno != ENOTDIR; // there, but cannot be checked
}

QString nearestExistingAncestor(const QString& path)
{
    QString ancestor = parentPath(path);
    while (ancestor != "/" && !existsAsDirectory(ancestor))
        ancestor = parentPath(ancestor);
    return ancestor;
}

} // namespace

StartDirectory findStartDirectory()
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    StartDirectory start;
    if (!error) {
        start.path = decodeBytes(current.native());
        return start;
    }
    static const QByteArray removedMark = " (deleted)";
    const QByteArray named = kernelWorkingDirectoryName();
    if (!named.startsWith('/')) {
        start.path = "/";
        start.workingDirectoryRemoved = true; // and nothing tells where it was
        return start;
    }
    start.path = decodeBytes(named);
    if (existsAsDirectory(start.path) || !named.endsWith(removedMark))
        return start;
    start.removedDirectory = decodeBytes(named.chopped(removedMark.size()));
    start.path = nearestExistingAncestor(start.removedDirectory);
    start.workingDirectoryRemoved = true;
    return start;
}

QString workingDirectory()
{
    return findStartDirectory().path;
}

QString joinPath(const QString& directory, const QString& name)
{
    if (directory.endsWith('/'))
        return directory + name;
    return directory + '/' + name;
}

QString parentPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QString("/") : path.left(slash);
}
