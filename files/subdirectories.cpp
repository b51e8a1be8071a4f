/*
 * Lists or probes a directory's subdirectories through DirectoryListing. Dot names are dropped,
 * and directories and links to them are kept. readSubdirectories reads everything and sorts it;
 * probeSubdirectories stops at the first hit or after a fixed count. entryMayExist asks the system
 * about a single name.
 */
#include "files/subdirectories.h"

#include "files/directory_reader.h"
#include "files/file_failure.h"
#include "files/name_codec.h"
#include "files/open_directory.h"
#include "files/thread_check.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

SubdirectoryListing readSubdirectories(const OpenDirectory& directory)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    SubdirectoryListing listing;
    // The stamp is taken before the entries are read; an unsettled one makes the caller read again
    // next time.
    listing.stamp = directory.stamp();
    listing.stampSettled = listing.stamp.exists && stampIsSettled(listing.stamp);
    DirectoryListing entries(directory);
    // An unopened directory gives no names but keeps its stamp.
    if (!entries.isOpen())
        return listing;
    while (const dirent* entry = entries.next()) {
        if (!isDotName(*entry) && isDirectoryEntry(entries.handle(), *entry))
            listing.names.append(decodeBytes(entry->d_name));
    }
    sortForDisplay(listing.names);
    return listing;
}

SubdirectoryPresence probeSubdirectories(const OpenDirectory& directory)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    // Two or three reads from the system; a directory with subdirectories among
    // many files usually shows one within them.
    constexpr int namesToRead = 2048;
    DirectoryListing entries(directory);
    if (!entries.isOpen())
        return SubdirectoryPresence::None; // nothing under it can be shown
    for (int read = 0; read < namesToRead; ++read) {
        const dirent* entry = entries.next();
        if (!entry)
            return entries.error() == 0 ? SubdirectoryPresence::None
                                        : SubdirectoryPresence::MayHave;
        if (!isDotName(*entry) && isDirectoryEntry(entries.handle(), *entry))
            return SubdirectoryPresence::Some;
    }
    // Here 2048 names were read without a directory among them.
    return SubdirectoryPresence::MayHave;
}

bool entryMayExist(const OpenDirectory& directory, const QString& name)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    struct stat info {};
    // Flags 0 follow links, so a link counts by what it points to.
    if (::fstatat(directory.descriptor(), encodeBytes(name).constData(), &info, 0) == 0)
        return true;
    // Only an errno that isGoneError accepts means absent; any other failure counts as existing.
    return !isGoneError(errno);
}
