#include "files/file_names.h"

#include "files/open_directory.h"
#include "files/thread_check.h"
#include "files/work_alongside.h"

#include <cstring>
#include <utility>

namespace {

constexpr qsizetype progressStep = 4096;

} // namespace

FileResult<FileNames> readFileNames(const QString& directory, std::atomic<qsizetype>* progress,
                                    const BesideSort& besideSort)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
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
    // The names as listed are let go once that work is done, not when it is
    // waited for, so that the sort's copies need not be held beside them.
    std::future<void> beside;
    if (besideSort)
        beside = startAlongside([&besideSort, listed = files.names]() mutable {
            besideSort(std::exchange(listed, {}));
        });
    sortForDisplay(files.names);
    if (beside.valid())
        beside.get();
    return files;
}
