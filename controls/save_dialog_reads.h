#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

// What the save dialog asks of the file system, each run as a job off the
// window's thread (they may wait for ever on a mount that stopped answering).
// Files are judged by name and kind only: nothing here opens or reads a file.

// The entries of one folder as the dialog lists them: its subfolders (and
// links to folders), then the other entries that match the patterns of the
// dialog's filter, each in display order; names starting with a dot are left
// out. error is the system's error number when the folder could not be read.
struct FolderEntries {
    QStringList folders;
    QStringList files;
    int error = 0;
};

// progress counts the names read so far.
FolderEntries readFolderEntries(const QString& folder, const QStringList& patterns,
                                std::atomic<qsizetype>& progress);

// What a chosen path names: nothing yet (it can be made: its folder is
// there), a folder, something else (a file, which a save would replace), or
// nothing in a folder that is missing or not a folder.
enum class ChosenKind { New, Folder, File, NoFolder };

ChosenKind checkChosenPath(const QString& path);
