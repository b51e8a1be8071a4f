#include "files/subdirectories.h"

#include "files/directory_reader.h"
#include "files/name_codec.h"
#include "files/open_directory.h"

#include <algorithm>
#include <array>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

SubdirectoryListing readSubdirectories(const OpenDirectory& directory, const QString& path)
{
    SubdirectoryListing listing;
    listing.stamp = directory.stamp();
    listing.stampSettled = listing.stamp.exists && stampIsSettled(listing.stamp);
    DirectoryListing entries(directory);
    if (!entries.isOpen()) {
        listing.failure = systemFailure(path, FileAction::List, entries.error());
        return listing;
    }
    while (const dirent* entry = entries.next()) {
        if (!isDotName(*entry) && isDirectoryEntry(entries.handle(), *entry))
            listing.names.append(decodeBytes(entry->d_name));
    }
    if (entries.error() != 0)
        listing.failure = systemFailure(path, FileAction::List, entries.error());
    sortForDisplay(listing.names);
    return listing;
}

SubdirectoryPresence probeSubdirectories(const OpenDirectory& directory)
{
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
    return SubdirectoryPresence::MayHave;
}

bool entryMayExist(const OpenDirectory& directory, const QString& name)
{
    struct stat info {};
    if (::fstatat(directory.descriptor(), encodeBytes(name).constData(), &info, 0) == 0)
        return true;
    return errno != ENOENT && errno != ENOTDIR;
}

bool onlyLinksMayLeadToDirectories(const OpenDirectory& directory)
{
    // Where the count is known to hold subdirectories; elsewhere (btrfs, which
    // counts 1, network and overlay file systems) nothing is concluded.
    constexpr std::array<unsigned long, 3> countingFileSystems{EXT4_SUPER_MAGIC, XFS_SUPER_MAGIC,
                                                               TMPFS_MAGIC};
    struct stat info {};
    struct statfs system {};
    if (::fstat(directory.descriptor(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_nlink != 2 || ::fstatfs(directory.descriptor(), &system) != 0)
        return false;
    return std::find(countingFileSystems.begin(), countingFileSystems.end(),
                     static_cast<unsigned long>(system.f_type)) != countingFileSystems.end();
}

LinkedDirectoryScan::LinkedDirectoryScan(const OpenDirectory& directory)
    : entries(std::make_unique<DirectoryListing>(directory))
{}

LinkedDirectoryScan::~LinkedDirectoryScan() = default;

bool LinkedDirectoryScan::readMore(int count)
{
    if (!entries->isOpen())
        return false;
    for (int read = 0; read < count; ++read) {
        const dirent* entry = entries->next();
        if (!entry)
            return false;
        // Only a link can lead to a directory here; nothing else is looked at.
        if ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) && !isDotName(*entry) &&
            isDirectoryEntry(entries->handle(), *entry))
            found.append(decodeBytes(entry->d_name));
    }
    return true;
}
