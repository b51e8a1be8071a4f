/*
 * Runs the save dialog's file system queries, each beginning with the off-window-thread check. One
 * lists a folder's entries, keeping folders and only the other entries that match the patterns.
 * The other tells what a chosen path names by opening its parent folder and looking the last name
 * up in it.
 */
#include "controls/save_dialog_reads.h"

#include "controls/save_dialog_paths.h"
#include "files/directory_reader.h"
#include "files/file_failure.h"
#include "files/name_codec.h"
#include "files/open_directory.h"
#include "files/thread_check.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

FolderEntries readFolderEntries(const QString& folder, const QStringList& patterns,
                                std::atomic<qsizetype>& progress)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    FolderEntries entries;
    DirectoryListing listing(OpenDirectory::at(folder));
    if (!listing.isOpen()) {
        entries.error = listing.error();
        return entries;
    }
    while (const dirent* entry = listing.next()) {
        // Counted before dot names are skipped, so progress counts every name read, including
        // those left out.
        progress.fetch_add(1, std::memory_order_relaxed);
        if (isDotName(*entry))
            continue;
        const QString name = decodeBytes(entry->d_name);
        // Folders are listed whatever the filter; only other entries must match the patterns.
        if (isDirectoryEntry(listing.handle(), *entry))
            entries.folders.append(name);
        else if (matchesPatterns(name, patterns))
            entries.files.append(name);
    }
    entries.error = listing.error(); // a listing cut short shows what was read
    sortForDisplay(entries.folders);
    sortForDisplay(entries.files);
    return entries;
}

ChosenKind checkChosenPath(const QString& path)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    // The root has no parent folder to open, so it is answered at once.
    if (path == "/")
        return ChosenKind::Folder;
    const OpenDirectory folder = OpenDirectory::at(parentPath(path));
    if (!folder.isOpen())
        return isGoneError(folder.error()) ? ChosenKind::NoFolder : ChosenKind::New;
    const QByteArray name = encodeBytes(path.sliced(path.lastIndexOf('/') + 1));
    struct stat info {};
    // Flags 0 follow a final link, so a link to a folder counts as Folder.
    if (::fstatat(folder.descriptor(), name.constData(), &info, 0) == 0)
        return S_ISDIR(info.st_mode) ? ChosenKind::Folder : ChosenKind::File;
    // A name that cannot be looked at (no right to pass through its folder)
    // is left to the save, which says why it failed.
    return ChosenKind::New;
}
