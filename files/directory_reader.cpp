#include "files/directory_reader.h"

#include "files/name_codec.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

bool isDirectoryEntry(const QByteArray& directoryPath, const dirent& entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    // Links to directories count as directories, as file managers show them.
    struct stat info {};
    const QByteArray fullPath = directoryPath + '/' + entry.d_name;
    return ::stat(fullPath.constData(), &info) == 0 && S_ISDIR(info.st_mode);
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
    const QByteArray encodedPath = encodeBytes(path);
    const DirectoryHandle directory(encodedPath);
    if (!directory.get()) {
        contents.failure = systemFailure(path, FileAction::List, errno);
        return contents;
    }
    QStringList& names = wanted == DirectoryPart::Files ? contents.files : contents.directories;
    while (true) {
        errno = 0; // readdir() tells the end from a failure only by errno
        const dirent* entry = ::readdir(directory.get());
        if (!entry)
            break;
        if (entry->d_name[0] == '.') {
            const QString name = decodeBytes(entry->d_name);
            if (wanted == DirectoryPart::Directories && name == keptHiddenDirectory &&
                name != "." && name != "..")
                names.append(name);
            continue;
        }
        const bool isDirectory = isDirectoryEntry(encodedPath, *entry);
        if (isDirectory == (wanted == DirectoryPart::Directories))
            names.append(decodeBytes(entry->d_name));
    }
    if (errno != 0) {
        contents.failure = systemFailure(path, FileAction::List, errno);
        return contents;
    }
    sortForDisplay(names);
    return contents;
}

QString workingDirectory()
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? QString("/") : decodeBytes(current.native());
}

QString joinPath(const QString& directory, const QString& name)
{
    if (directory.endsWith('/'))
        return directory + name;
    return directory + '/' + name;
}
