#include "files/file_names.h"

#include "files/open_directory.h"

#include <cstring>

namespace {

constexpr qsizetype progressStep = 4096;

} // namespace

FileResult<FileNames> readFileNames(const QString& directory, std::atomic<qsizetype>* progress)
{
    FileResult<FileNames> read = readFileNamesAsListed(directory, progress);
    if (read.ok())
        sortForDisplay(read.value().names);
    return read;
}

FileResult<FileNames> readFileNamesAsListed(const QString& directory,
                                            std::atomic<qsizetype>* progress)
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
    return files;
}
