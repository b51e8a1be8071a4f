#pragma once

#include "files/file_stamp.h"

#include <QString>
#include <QStringList>

class OpenDirectory;

// The subdirectories of one directory (directories and links to directories,
// no dot names), in display order, with the stamp the directory had when it was
// read; when the stamp is not settled, it must be read again next time. A
// directory that cannot be read, or only in part, lists what was read.
struct SubdirectoryListing {
    QStringList names;
    FileStamp stamp;
    bool stampSettled = false;
};

SubdirectoryListing readSubdirectories(const OpenDirectory& directory);

// Whether a directory may have subdirectories to show, learned cheaply: it
// reads at most a couple of thousand names, in the order the file system gives
// them, and stops at the first subdirectory (or link to one) whose name does
// not start with a dot. Nothing is sorted and only links are looked through.
// A directory that holds more names than that without one is answered with
// MayHave: only reading it all could tell.
enum class SubdirectoryPresence { None, Some, MayHave };
SubdirectoryPresence probeSubdirectories(const OpenDirectory& directory);

// Whether name in directory exists: false only when the system says it does not
// (an entry that cannot be checked counts as existing).
bool entryMayExist(const OpenDirectory& directory, const QString& name);
